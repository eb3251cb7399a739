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
void DrawOstrelArt(CArtFolder& folder);
void DrawWendrixArt(CArtFolder& folder);
void DrawVimbrelArt(CArtFolder& folder);
void DrawCorvaskArt(CArtFolder& folder);
} // namespace skinart
