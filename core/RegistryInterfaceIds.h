#pragma once

/**
 * The interface identifiers that the object registry's typed lookups ask
 * for. The interfaces live in params/, above core, so their identifiers are
 * kept here once and the interfaces refer to them.
 */
namespace RegistryInterfaceIds
{
constexpr const char* Param = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
constexpr const char* Curve = "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}";
constexpr const char* Surface = "{98B642F9-935C-4f63-94FD-66A23E6E11B2}";
constexpr const char* NonModifiableParam = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
constexpr const char* NonModifiableCurve = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
constexpr const char* NonModifiableSurface = "{72BCFC64-1048-4321-BA13-3A56808BD2F3}";
constexpr const char* ParamInfo = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
constexpr const char* Action = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";
} // namespace RegistryInterfaceIds
