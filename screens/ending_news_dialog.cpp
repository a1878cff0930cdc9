/*
 * Draws the ending of a game as newspaper pages. The constructor copies the briefing block, builds
 * the table of page starts from its text and loads the background twice: one copy is drawn on, the
 * other stays unmarked and serves to erase areas. Drawing goes into the back picture, which
 * OnMessage hands to PaintFromPicture, so turning a page means redrawing the text in memory and
 * invalidating the window. The page index links the parts: the buttons move it, DrawPageText looks
 * up its start position, and UpdateButtons shows the buttons that fit it.
 */
#include "screens/ending_news_dialog.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/bitmapbutton.h"
#include "framework/dc.h"
#include "framework/error.h"
#include "game/game.h"
#include "game/textreader.h"
#include "screens/briefing_text.h"
#include "screens/screen_util.h"

using namespace w32;

namespace {

// The text follows the title directly: 5664 + 62 = 5726. It ends at 5726 + 2402 = 8128, so the
// block must hold at least that many bytes.
constexpr int kTitleAt = 5664, kTitleBytes = 62, kTextAt = 5726, kTextBytes = 2402;
const char* const kFace = "ＭＳ ゴシック";

// A null font leaves the device context's own font in use. The former font is selected again at
// the end, so the caller's font is not left bound to the context. DT_NOPREFIX draws an ampersand
// as it stands.
void DrawLine(HDC dc, const char* s, RECT box, HFONT font, COLORREF colour) {
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextA(dc, s, -1, &box, DT_LEFT | DT_NOPREFIX | DT_SINGLELINE);
    if (old) SelectObject(dc, old);
}

}  // namespace

BRPCEndingNewsDialog::BRPCEndingNewsDialog(kwCWindow* parent, BRPCGame& game)
    : kwCDialog(MAKEINTRESOURCEA(101), parent), game(game) {
    RegisterScreenTemplates();
    block.assign(kBriefingBytes, 0);
    game.CopyBriefing(block.data());
    // The widths and the ending flag must match the loop in DrawPageText. Otherwise a page would
    // start somewhere other than where the one before it stopped.
    pages = BuildPageTable(block.data() + kTextAt, kTextBytes, NewsLineWidths(), true);
    // At least one entry is needed, because DrawPageText reads pages[index] without a check and
    // starts with index 0.
    if (pages.empty()) pages.push_back(0);
    count = static_cast<int>(pages.size());
    // A failure skips the steps after it: if the background does not load, the ending picture is
    // not created either, and DrawAll leaves it out.
    try {
        std::string path;
        MakeDataPath(path, game.GetProgramFolder(), "news.bmp", 2);
        back.LoadFile(path.c_str());
        clean.LoadFile(path.c_str());
        loaded = true;
        picture = game.CreateEndingPicture();
    } catch (kwCError* e) {
        delete e;
    }
    // All later drawing needs a bitmap behind it, so a plain page of the same size stands in.
    if (!back.GetHandle()) {
        HDC screen = GetDC(nullptr);
        back.Create(screen, 640, 480);
        ReleaseDC(nullptr, screen);
        BRPCPictureCanvas dc(&back);
        kwCDC(dc.Dc()).FillRect(0, 0, 639, 479, RGB(236, 230, 212));
    }
    bigFont.Create(48, 700, kFace);
    smallFont.Create(24, 700, kFace);
}

BRPCEndingNewsDialog::~BRPCEndingNewsDialog() = default;

int BRPCEndingNewsDialog::OnInitDialog() {
    int w = 0, h = 0;
    WindowSizeForClient(hwnd, 640, 480, w, h);
    int x = 0, y = 0;
    CentreOnClient(GetParent(hwnd), w, h, x, y);
    MoveInWorkArea(x, y, w, h, false, 1);
    DrawAll();
    new kwCBtn100x26(this, 0, kBackId, 409, 451);
    new kwCBtn100x26(this, 1, kNextId, 525, 451);
    // Next and Close share one place; UpdateButtons shows one of them at a time. It finds the
    // buttons by id, so it has to run after they are made.
    new kwCBtn100x26(this, 5, kCloseId, 525, 451);
    UpdateButtons();
    return 1;
}

// Takes right and bottom edges, not a width and height. Source and target share the corner l, t,
// so the patch lands exactly where it came from.
void BRPCEndingNewsDialog::Restore(int l, int t, int r, int b) {
    if (!clean.GetHandle()) return;
    BRPCPictureCanvas dc(&back);
    kwCDC(dc.Dc()).DrawBitmap(l, t, clean.GetHandle(), RECT{l, t, r, b});
}

void BRPCEndingNewsDialog::DrawAll() {
    Restore(0, 0, 640, 480);
    DrawTitle();
    if (picture && picture->GetHandle()) {
        int size[2] = {0, 0};
        picture->GetSize(size);
        Restore(18, 302, 234, 462);
        const BRPCSize s = FitPicture(size[0], size[1]);
        // Centres the fitted picture in its box: a size of 200 x 150 gives l = 18 + 8 = 26 and t =
        // 302 + 5 = 307.
        const int l = 18 + (216 - s.w) / 2, t = 302 + (160 - s.h) / 2;
        BRPCPictureCanvas dc(&back);
        kwCDC(dc.Dc()).StretchBitmap(RECT{l, t, l + s.w, t + s.h}, picture->GetHandle(),
                                     RECT{0, 0, size[0], size[1]});
    }
    DrawPageText();
}

void BRPCEndingNewsDialog::DrawTitle() {
    int H = 0;
    BRPCPictureCanvas dc(&back);
    try {
        kwCBitmap mast;
        std::string path;
        MakeDataPath(path, game.GetProgramFolder(), "news2.bmp", 2);
        mast.LoadFile(path.c_str());
        int size[2] = {0, 0};
        mast.GetSize(size);
        H = size[1];
        kwCDC(dc.Dc()).DrawBitmap(17, 9, mast.GetHandle(), RECT{0, 0, size[0], size[1]});
    } catch (kwCError* e) {
        delete e;
    }
    char title[kTitleBytes + 1];
    WrapEndingLine(title, block.data() + kTitleAt, kTitleBytes, 0, kTitleBytes);
    HFONT font = bigFont.GetHandle();
    titleHeight = 48;
    if (font) {
        HGDIOBJ old = SelectObject(dc.Dc(), font);
        SIZE extent{0, 0};
        GetTextExtentPoint32A(dc.Dc(), title, static_cast<int>(std::strlen(title)), &extent);
        SelectObject(dc.Dc(), old);
        // The title box is 588 - 60 = 528 pixels wide, so a title of 529 no longer fits and takes
        // the small font.
        if (extent.cx >= 529) {
            font = smallFont.GetHandle();
            titleHeight = 24;
        }
    }
    const int a = titleHeight;
    // The light copy goes first, 3 pixels right and 2 down, and the black one over it, which makes
    // a shadow. With a masthead 100 high and the 48 font, the black title starts at 26 + 9 = 35,
    // centred on the masthead drawn at y 9.
    DrawLine(dc.Dc(), title, RECT{60, (H - a) / 2 + 11, 588, (H - a) / 2 + 11 + a}, font, RGB(222, 222, 222));
    DrawLine(dc.Dc(), title, RECT{57, (H - a) / 2 + 9, 585, (H - a) / 2 + 9 + a}, font, RGB(0, 0, 0));
}

void BRPCEndingNewsDialog::DrawPageText() {
    Restore(18, 118, 418, 278);
    Restore(242, 310, 626, 450);
    BRPCPictureCanvas dc(&back);
    HFONT font = GameFont(&game, 16, 400);
    char line[128];
    int p = pages[index];
    for (int i = 0; i < 15; ++i) {
        p = WrapEndingLine(line, block.data() + kTextAt, kTextBytes, p, i < 8 ? 50 : 48);
        if (p < 0) break;
        const int x = i < 8 ? 18 : 242, y = i < 8 ? 118 + 20 * i : 310 + 20 * (i - 8);
        DrawLine(dc.Dc(), line, RECT{x, y, x + (i < 8 ? 400 : 384), y + 16}, font, RGB(0, 0, 0));
    }
    if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

void BRPCEndingNewsDialog::UpdateButtons() {
    const bool last = index + 1 >= count;
    ShowWindow(GetDlgItem(hwnd, kBackId), index > 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(hwnd, kNextId), last ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(hwnd, kCloseId), last ? SW_SHOW : SW_HIDE);
    HWND focus = GetFocus();
    // Hiding a button can leave the focus on an invisible window, so this test has to come after
    // the ShowWindow calls.
    if (!focus || !IsWindowVisible(focus)) SetFocus(GetDlgItem(hwnd, last ? kCloseId : kNextId));
}

int BRPCEndingNewsDialog::OnCommand(kwCMessage* msg, int id, int code) {
    switch (id) {
        case kBackId:
            if (index == 0) return 1;
            --index;
            DrawPageText();
            UpdateButtons();
            return 1;
        case kNextId:
            // On the last page Next acts as Close, which also keeps the index below count.
            if (index + 1 >= count) {
                result = 1;
                Close();
                return 1;
            }
            ++index;
            DrawPageText();
            UpdateButtons();
            return 1;
        case kCloseId:
            result = 1;
            Close();
            return 1;
        // Enter and Escape arrive as these ids; swallowing them keeps the keys from closing the
        // page.
        case IDOK:
        case IDCANCEL:
            return 1;
        default:
            return kwCDialog::OnCommand(msg, id, code);
    }
}

int BRPCEndingNewsDialog::OnMessage(kwCMessage* msg) {
    if (PaintFromPicture(*this, msg, &back, false)) return 1;
    switch (msg->msg) {
        case WM_CLOSE:
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:  // every point answers as the caption, so a right click arrives here
            result = 0;
            Close();
            return 1;
        // Lets the window be dragged by its background, as it would be by a title bar.
        case WM_NCHITTEST:
            msg->result = HTCAPTION;
            return 1;
        case WM_MOVING:
            ClampMovingRect(reinterpret_cast<RECT*>(msg->lParam));
            msg->result = 1;
            return 1;
        default:
            return kwCDialog::OnMessage(msg);
    }
}
