// The graph module: graphics mode on the graphics screen, drawn into one 640 x 480 frame
// with a background colour, a drawing colour, a text style, text at a point and lines.
#pragma once

#include <string_view>

namespace graph {

// Results of the last failed operation, as GraphResult reports them.
constexpr int Ok = 0;
constexpr int NoGraphicsScreen = -2;
constexpr int FontNotLoaded = -8;

// Fonts of the text style.
constexpr int DefaultFont = 0;  // the built-in 8 x 8 font
constexpr int TriplexFont = 1;  // the Roman triplex stroked font

// Takes the graphics screen (see GraphResult) with a blank frame, a black background,
// white drawing and the default font at size 1.
void InitGraph();
// The result of the last operation that failed since the last call (Ok when none), and
// clears it.
int GraphResult();
// Gives the graphics screen back; the text screen is as it was before InitGraph.
void CloseGraph();

void SetBkColor(int colour);
void SetColor(int colour);
// Text runs left to right, in `font` at character size 1-10. The triplex font is read from
// its file the first time it is asked for; when that fails, the result is FontNotLoaded
// and text comes out in the default font at size 1.
void SetTextStyle(int font, int size);
// Text in the drawing colour with the top left corner of its capitals at (x, y).
void OutTextXY(int x, int y, std::string_view text);
// A solid line one pixel wide in the drawing colour.
void Line(int x1, int y1, int x2, int y2);

// The plain key read on the graphics screen, after the frame is shown: one code per call,
// an extended key as 0 and then its scan code.
int ReadKey();

}  // namespace graph
