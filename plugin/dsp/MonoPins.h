#pragma once

class IPinsInfo;

/** The pins of a one-channel module: one input "In" (flag 1) and one output "Out". Lives until unload. */
const IPinsInfo& GetMonoPins();
