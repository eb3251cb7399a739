#pragma once

namespace skinart
{
class CArtFolder;

// One function a skin family: it draws every image that family's skins name into the folder.
void DrawQuadrellArt(CArtFolder& folder);
void DrawLumbraeArt(CArtFolder& folder);
void DrawBrenmoorArt(CArtFolder& folder);
void DrawTernvaleArt(CArtFolder& folder);
void DrawPlessanArt(CArtFolder& folder);
} // namespace skinart
