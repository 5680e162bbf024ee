// DrawFrameControl: caption glyphs at several sizes, and a push button's edges.
#include "peer.h"

// A red background, so that white edges show.
static void Red(MemDC& m) {
    // Covers the whole bitmap, so any pixel that DrawFrameControl leaves untouched stays red.
    RECT all = {0, 0, m.w, m.h};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(m.dc, &all, red);
    DeleteObject(red);
}

int main() {
    PeerInit();
    P("scenario frame");
    struct Size {
        int w, h;
    } sizes[] = {{11, 11}, {16, 14}, {18, 16}};
    struct Kind {
        UINT state;
        const char* name;
    } kinds[] = {{DFCS_CAPTIONCLOSE, "close"}, {DFCS_CAPTIONMIN, "min"}, {DFCS_CAPTIONMAX, "max"},
                 {DFCS_CAPTIONRESTORE, "restore"}, {DFCS_CAPTIONHELP, "help"}};
    for (const Size& s : sizes)
        for (const Kind& k : kinds) {
            // The bitmap is two pixels wider and taller than the glyph, for example 13x13 for
            // 11x11. That leaves a one-pixel red ring that shows any painting outside r.
            MemDC m(s.w + 2, s.h + 2);
            Red(m);
            RECT r = {1, 1, 1 + s.w, 1 + s.h};
            DrawFrameControl(m.dc, &r, DFC_CAPTION, k.state);
            char title[64];
            snprintf(title, sizeof title, "caption %s %dx%d", k.name, s.w, s.h);
            DumpPixels(title, m);
        }
    {
        MemDC m(12, 10);
        Red(m);
        RECT r = {1, 1, 11, 9};
        DrawFrameControl(m.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        DumpPixels("button push 10x8", m);
        // The same bitmap is reused, so it is refilled first. Otherwise the pushed dump would
        // still show unpushed pixels wherever the pushed look leaves them alone.
        Red(m);
        DrawFrameControl(m.dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
        DumpPixels("button push pushed 10x8", m);
    }
    return 0;
}
