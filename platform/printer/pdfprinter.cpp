#include "platform/printer/pdfprinter.h"

#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <paper.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/filereplace.h"
#include "platform/printer/printedpage.h"

namespace printers {
namespace {

namespace status = platform::printerstatus;

// The page of a line printer: 66 lines at six to the inch on an eleven-inch sheet, set here
// within half-inch margins of whatever paper there is, in a 10-point monospaced font.
constexpr std::size_t LinesPerPage = 66;
constexpr double Margin = 36.0;  // points
constexpr double FontSize = 10.0;
constexpr double UnderlineGap = 1.5;
constexpr double UnderlineWidth = 0.6;

struct PaperSize {
  double width;
  double height;
};

// The paper the system is set to (PAPERSIZE, /etc/papersize), in points; A4 when it names
// none that libpaper knows.
PaperSize SystemPaper() {
  paperinit();
  char* name = systempapername();
  const struct paper* chosen = paperinfo(name != nullptr ? name : defaultpapername());
  if (chosen == nullptr) chosen = paperinfo("a4");
  const PaperSize size{paperpswidth(chosen), paperpsheight(chosen)};
  std::free(name);
  paperdone();
  return size;
}

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<filereplace::Replacement*>(closure);
  const bool written = file->Write(std::string_view(reinterpret_cast<const char*>(data), length));
  return written ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void DrawUnderlines(cairo_t* cr, const printedpage::Line& line, double baseline, double advance) {
  for (std::size_t column = 0; column < line.size(); ++column) {
    if (!line[column].underlined) continue;
    const double x = Margin + static_cast<double>(column) * advance;
    cairo_move_to(cr, x, baseline + UnderlineGap);
    cairo_line_to(cr, x + advance, baseline + UnderlineGap);
  }
  cairo_set_line_width(cr, UnderlineWidth);
  cairo_stroke(cr);
}

void DrawPage(cairo_t* cr, const printedpage::Page& page, PaperSize paper) {
  cairo_font_extents_t font{};
  cairo_font_extents(cr, &font);
  const double lineHeight = (paper.height - 2 * Margin) / static_cast<double>(LinesPerPage);
  for (std::size_t row = 0; row < page.size(); ++row) {
    const double baseline = Margin + static_cast<double>(row) * lineHeight + font.ascent;
    const std::string text = printedpage::TextOf(page[row]);
    cairo_move_to(cr, Margin, baseline);
    cairo_show_text(cr, text.c_str());
    DrawUnderlines(cr, page[row], baseline, font.max_x_advance);
  }
  cairo_show_page(cr);
}

// Draws the pages into the open file; false when cairo could not.
bool WritePdf(filereplace::Replacement& file, const std::string& title, const std::vector<printedpage::Page>& pages) {
  const PaperSize paper = SystemPaper();
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToFile, &file, paper.width, paper.height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, FontSize);
  for (const printedpage::Page& page : pages) DrawPage(cr, page, paper);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  // cairo and fontconfig would hold the font for the life of the process, which prints one
  // list: given back now, a leak checker finds nothing held.
  cairo_debug_reset_static_data();
  FcFini();
  return drawn && written;
}

class PdfPrinter final : public platform::Printer {
 public:
  explicit PdfPrinter(std::string path) : path_(std::move(path)) {}

  std::string Name() const override { return "pdf:" + path_.string(); }

  // Ready while the folder the file goes to can be written.
  std::uint8_t Status() override {
    const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? status::Ready : status::OffLine;
  }

  bool BeginDocument(std::string_view title) override {
    title_ = title;
    text_.clear();
    open_ = true;
    return true;
  }

  bool TakesText() const override { return true; }

  bool Write(std::string_view bytes) override {
    if (open_) text_ += bytes;
    return open_;
  }

  bool EndDocument() override {
    if (!open_) return false;
    open_ = false;
    return WriteInPlace(printedpage::LayOut(text_, LinesPerPage));
  }

  // Nothing reaches the file before the document ends.
  void Release() override {
    open_ = false;
    text_.clear();
  }

 private:
  // Beside the file, then renamed over it: a failure leaves any earlier file whole. The file
  // keeps the permissions of the one it replaces; a new one holds the book's records and is
  // the user's alone.
  bool WriteInPlace(const std::vector<printedpage::Page>& pages) {
    filereplace::Replacement file(path_.string());
    return file.Open() && WritePdf(file, title_, pages) && file.Finish() == filereplace::Outcome::Replaced;
  }

  std::filesystem::path path_;
  std::string title_;
  std::string text_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<platform::Printer> MakePdfPrinter(const std::string& path) {
  return std::make_unique<PdfPrinter>(path);
}

}  // namespace printers
