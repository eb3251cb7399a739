// skinart: draws the images of a family's factory skins into a folder.
//
//     skinart FAMILY OUTPUT_FOLDER
//
// Every picture is computed here from shapes (discs, rings, arcs, bars,
// rounded boxes), four by four samples a pixel, and written as a 24-bit BMP,
// the format the skins' image loader reads. The same program always writes
// the same bytes, so the build can remake the art at will.
//
// Each frame of a strip (knobs, switches, lights) carries its index in its
// top-left pixel: red and green are the backdrop's, blue is the frame index.
// A test that captures an editor can read that pixel back to learn which
// frame a control shows.

#include "CArtFolder.h"
#include "Families.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const struct
    {
        const char* name;
        void (*draw)(skinart::CArtFolder&);
    } families[] = {
        {"quadrell", skinart::DrawQuadrellArt}, {"lumbrae", skinart::DrawLumbraeArt},
        {"brenmoor", skinart::DrawBrenmoorArt}, {"ternvale", skinart::DrawTernvaleArt},
        {"plessan", skinart::DrawPlessanArt},   {"ostrel", skinart::DrawOstrelArt},
        {"wendrix", skinart::DrawWendrixArt},   {"vimbrel", skinart::DrawVimbrelArt},
        {"corvask", skinart::DrawCorvaskArt},
    };
    if (argc == 3)
    {
        for (const auto& family : families)
        {
            if (std::strcmp(argv[1], family.name) == 0)
            {
                skinart::CArtFolder folder(argv[2]);
                family.draw(folder);
                return folder.AllWritten() ? 0 : 1;
            }
        }
        std::fprintf(stderr, "skinart: no art for the family '%s'\n", argv[1]);
    }
    std::fprintf(stderr, "usage: skinart FAMILY OUTPUT_FOLDER\n");
    return 2;
}
