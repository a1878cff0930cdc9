// Program-level files: the palette file, the program icon, the map's drag cursor, the help page.
#include <array>
#include <cmath>
#include <string>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/hexmask.h"

namespace assetgen {

namespace {

// 256 colours: the side colours and greys first, a 6 x 6 x 6 colour cube for entries 10-225,
// then a grey ramp. Only entries 10-245 are taken from the file.
std::vector<uint8_t> PaletteFile() {
    std::array<Rgb, 256> pal{};
    for (int i = 0; i < 10; ++i) pal[i] = SideColour(i);
    for (int i = 0; i < 216; ++i) {
        auto v = [](int k) { return static_cast<uint8_t>(k * 51); };
        pal[10 + i] = {v(i / 36), v((i / 6) % 6), v(i % 6)};
    }
    for (int i = 226; i < 256; ++i) {
        auto g = static_cast<uint8_t>((i - 226) * 255 / 29);
        pal[i] = {g, g, g};
    }
    return EncodeBmp8(1, 1, pal, {0});
}

// The program icon: a blue and a red hex over a grey one. Key (0,0,0) outside.
Image Icon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    cairo_scale(cr, size / 32.0, size / 32.0);
    auto hex = [&](double cx, double cy, double r, Rgb c) {
        HexPath(cr, cx, cy, r);
        SetColour(cr, c);
        cairo_fill_preserve(cr);
        SetColour(cr, Scale(c, 0.45));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    hex(16, 21, 10, {150, 156, 166});
    hex(10, 11, 8.5, SideColour(1));
    hex(22, 11, 8.5, SideColour(2));
    return canvas.ToKeyed();
}

// The drag cursor: a four-way arrow, white with a near-black edge; hot spot at the centre (16, 16).
Image DragCursor() {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.Cr();
    cairo_new_path(cr);
    Poly(cr, {16, 1,  22, 8,  18, 8,  18, 14, 24, 14, 24, 10, 31, 16, 24, 22, 24, 18, 18, 18, 18, 24, 22, 24,
              16, 31, 10, 24, 14, 24, 14, 18, 8,  18, 8,  22, 1,  16, 8,  10, 8,  14, 14, 14, 14, 8,  10, 8});
    SetColour(cr, kNearBlack);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    SetColour(cr, {255, 255, 255});
    cairo_fill(cr);
    return canvas.ToKeyed();
}

const char8_t kHelp[] =
    u8R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<title>Brakmoor ヘルプ</title>
<style>
body { font-family: "IPAPGothic", sans-serif; max-width: 44em; margin: 2em auto; line-height: 1.7; color: #222; }
h1 { border-bottom: 2px solid #3a5a90; }
h2 { color: #3a5a90; margin-top: 1.6em; }
kbd { border: 1px solid #888; border-radius: 3px; padding: 0 0.3em; background: #f4f4f4; }
</style>
</head>
<body>
<h1>Brakmoor の遊び方</h1>
<p>Brakmoor は、ヘックスマップの上で陸・海・空の部隊を指揮するターン制の戦略ゲームです。
各陣営は順番に行動し、敵の首都を占領するなど、マップごとに決められた勝利条件の達成を目指します。</p>

<h2>ゲームを始める</h2>
<p>メニューの「ﾌｧｲﾙ」から「新規ｹﾞｰﾑ」を選び、マップと担当する陣営を決めます。
保存したゲームは「ｹﾞｰﾑ再開」で続きから遊べます。</p>

<h2>ターンとフェイズ</h2>
<p>1ターンは陣営ごとのフェイズに分かれています。収入、補給、生産、行動などのフェイズを順に進め、
行動フェイズでは部隊を動かして攻撃や占領を行います。行動が終わったら「行動ﾌｪｲｽﾞ終了」または
「ﾀｰﾝ終了」を選びます。</p>

<h2>部隊を動かす</h2>
<ul>
<li>自軍の部隊をクリックすると、移動できる範囲が表示されます。</li>
<li>移動先をクリックすると部隊が移動し、続けて攻撃や占領などの行動を選べます。</li>
<li>右ボタンを押したままドラッグすると、マップをスクロールできます。</li>
</ul>

<h2>画面の見方</h2>
<p>左側の情報パネルには、ミニマップ、ターンと資金、選んだ部隊と地形の情報が表示されます。
ツールウィンドウのボタンで、次の部隊や建物への移動、表示の拡大・縮小、各種の一覧を開けます。</p>

<h2>主なキー</h2>
<ul>
<li><kbd>F1</kbd> 次の部隊 / <kbd>F2</kbd> 次の建物</li>
<li><kbd>F4</kbd> ヘックス枠の表示切り替え</li>
<li><kbd>F6</kbd> 兵器一覧 / <kbd>F7</kbd> 地形情報 / <kbd>F8</kbd> 部隊表</li>
<li><kbd>F9</kbd> 陣営情報 / <kbd>F10</kbd> 状況表 / <kbd>F11</kbd> ルール情報</li>
</ul>

<h2>地形と建物</h2>
<p>平地・森林・山岳・河川・海などの地形によって、移動にかかるコストと防御の効果が変わります。
都市・空港・港・工場などの建物は占領すると収入をもたらし、部隊の補給や生産の拠点になります。</p>
</body>
</html>
)";

}  // namespace

void GenProgram(const Context&, Output& out) {
    out.Write("pal.bmp", PaletteFile());
    out.WriteBmp("bmp/icon127.bmp", Icon(32));
    out.WriteBmp("bmp/icon127_16.bmp", Icon(16));
    out.WriteBmp("bmp/cursor1000.bmp", DragCursor());
    std::string help(reinterpret_cast<const char*>(kHelp));
    out.WriteText("help/index.html", help);
}

}  // namespace assetgen
