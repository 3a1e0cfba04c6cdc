/*
 * Draws the title screen through the graph calls and offers it as the 'G' action of the launch
 * program description. Program builds that description once, in a function-local static, and
 * returns a reference to it, so each call sees the same object.
 */
#include "splash/splash.h"

#include <cstdio>

#include "platform/graphics/graph.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"

namespace splash {

void TitleScreen() {
  graph::InitGraph();
  // The check comes before any drawing: when InitGraph fails, the message is flushed to stdout and
  // EndProgram(1) ends the run with exit code 1.
  if (graph::GraphResult() != graph::Ok) {
    std::fputs("Program can't be loaded.\n", stdout);
    std::fflush(stdout);
    runtime::EndProgram(1);
  }
  graph::SetBkColor(pccolour::Blue);
  graph::SetColor(pccolour::Yellow);
  graph::SetTextStyle(graph::TriplexFont, 8);
  graph::OutTextXY(105, 50, "VELDORIN");
  graph::SetColor(pccolour::LightRed);
  graph::SetTextStyle(graph::TriplexFont, 4);
  graph::OutTextXY(230, 220, "Version 1.3");
  graph::Line(230, 252, 400, 252);
  graph::SetColor(pccolour::White);
  graph::SetTextStyle(graph::TriplexFont, 3);
  graph::OutTextXY(170, 430, "Press any key to start . . .");
  // The screen stays up until a key is read, and CloseGraph comes only after that.
  graph::ReadKey();
  graph::CloseGraph();
}

const launch::Program& Program() {
  static const launch::Program program{
      "Graphics file used by VELDORIN.EXE  ",
      {{'G', nullptr, TitleScreen}},
      false,  // a desktop window needs no terminal
  };
  return program;
}

}  // namespace splash
