/*
 * Draws a kept print job as a PDF in memory, on a fixed grid of character cells. The job is walked
 * twice: the first pass finds the widest line, which together with the lines per page sets the
 * font size; the second draws each page row by row into a cairo surface that appends its bytes to
 * the caller's string. Both passes must get the same job and codes, or the grid would not fit what
 * is drawn.
 */
#include "output/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/screen.h"

namespace q7 {

namespace {

constexpr double kPaperMargin = 18.0;  // points: a quarter inch
// A floor, so that a job of short lines is not blown up: one of 40 columns is set as if it had 80.
constexpr std::size_t kLeastColumns = 80;
constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kBaselineAt = 0.8;  // of the line's height, from its top

struct PaperSize {
  double width, height;
};

PaperSize paperSize(PdfPaper paper) {
  return paper == PdfPaper::letter ? PaperSize{612.0, 792.0} : PaperSize{595.276, 841.89};
}

template <typename T, void (*Free)(T*)>
struct Freed {
  void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Freed<cairo_surface_t, cairo_surface_destroy>>;
using Cairo = std::unique_ptr<cairo_t, Freed<cairo_t, cairo_destroy>>;

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One face of the font at the page's size, with what drawing needs of it.
struct Face {
  PangoFont* font = nullptr;
  cairo_scaled_font_t* scaled = nullptr;  // owned by font
  double underlineOffset = 0;             // below the baseline
  double underlineThickness = 0;
};

// The four faces by style bits (bold, italic), loaded through pango's font map.
struct Fonts {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  std::array<Face, 4> faces{};
  Fonts() {
    map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, 72.0);
    cairo_font_options_t* options = cairo_font_options_create();
    // Rounded metrics would make the advance grow in steps, and renderPdf relies on scaling an
    // advance measured at size 100 to the final size.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;
  ~Fonts() {
    for (Face& face : faces)
      if (face.font) g_object_unref(face.font);
    g_object_unref(context);
    g_object_unref(map);
  }
  // May be called again with another size: each old font is released as it is replaced, and its
  // scaled font goes with it. After false the faces may be of mixed sizes or empty and must not be
  // drawn with.
  bool load(double size) {
    for (int style = 0; style < 4; ++style) {
      PangoFontDescription* desc = pango_font_description_from_string(kFontFamily);
      pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
      pango_font_description_set_weight(desc,
                                        style & kBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
      pango_font_description_set_style(desc,
                                       style & kItalic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
      Face& face = faces[style];
      if (face.font) g_object_unref(face.font);
      face.font = pango_font_map_load_font(map, context, desc);
      pango_font_description_free(desc);
      if (!face.font) return false;
      face.scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(face.font));
      if (!face.scaled) return false;
      PangoFontMetrics* metrics = pango_font_get_metrics(face.font, nullptr);
      // Pango gives the position as a height above the baseline, negative below it; cairo's y
      // grows downwards, hence the change of sign.
      face.underlineOffset =
          -pango_font_metrics_get_underline_position(metrics) / double(PANGO_SCALE);
      face.underlineThickness =
          pango_font_metrics_get_underline_thickness(metrics) / double(PANGO_SCALE);
      pango_font_metrics_unref(metrics);
    }
    return true;
  }
  // The advance of a character of the plain face.
  double advance() const {
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(faces[0].scaled, "0", &extents);
    return extents.x_advance;
  }
};

struct Grid {
  double left, top, column, line;
};

// Code page 437 has a second blank, the no-break space at 0xFF.
bool printable(uint8_t ch) { return ch != ' ' && ch != 0xFF; }

// Draws the characters cells[from, to) of one style, each at its own column.
void drawRun(cairo_t* cr, const Face& face, const Grid& grid, double baseline,
             const std::vector<PrintedCell>& cells, std::size_t from, std::size_t to) {
  std::string bytes;
  for (std::size_t i = from; i < to; ++i) bytes += static_cast<char>(cells[i].ch);
  // Glyph g is later put in the column of cell from + g, which needs each byte to become exactly
  // one character here.
  const std::string text = cp437ToUtf8(bytes);
  cairo_glyph_t* glyphs = nullptr;
  int glyphCount = 0;
  cairo_text_cluster_t* clusters = nullptr;
  int clusterCount = 0;
  cairo_text_cluster_flags_t flags{};
  if (cairo_scaled_font_text_to_glyphs(face.scaled, 0, baseline, text.data(),
                                       static_cast<int>(text.size()), &glyphs, &glyphCount,
                                       &clusters, &clusterCount, &flags) != CAIRO_STATUS_SUCCESS)
    return;
  // One glyph for each character: the font's own mapping, without shaping.
  for (int g = 0; g < glyphCount; ++g) glyphs[g].x = grid.left + double(from + g) * grid.column;
  cairo_set_scaled_font(cr, face.scaled);
  // Passing the text and clusters along with the glyphs keeps the words searchable and copyable in
  // the PDF.
  cairo_show_text_glyphs(cr, text.data(), static_cast<int>(text.size()), glyphs, glyphCount,
                         clusters, clusterCount, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

void drawLine(cairo_t* cr, const Fonts& fonts, const Grid& grid, int row,
              const std::vector<PrintedCell>& cells) {
  const double baseline = grid.top + (row + kBaselineAt) * grid.line;
  std::size_t i = 0;
  // Blanks end a run and are skipped: "AB  CD" in one style gives the runs 0 to 2 and 4 to 6, the
  // end not included.
  while (i < cells.size()) {
    if (!printable(cells[i].ch)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < cells.size() && printable(cells[end].ch) && cells[end].style == cells[i].style)
      ++end;
    drawRun(cr, fonts.faces[cells[i].style & (kBold | kItalic)], grid, baseline, cells, i, end);
    i = end;
  }
  // Underlines, blanks included, in the face of each cell.
  for (i = 0; i < cells.size(); ++i) {
    if (!(cells[i].style & kUnderline)) continue;
    std::size_t end = i + 1;
    while (end < cells.size() && (cells[end].style & kUnderline)) ++end;
    const Face& face = fonts.faces[cells[i].style & (kBold | kItalic)];
    cairo_rectangle(cr, grid.left + double(i) * grid.column, baseline + face.underlineOffset,
                    double(end - i) * grid.column, face.underlineThickness);
    cairo_fill(cr);
    i = end - 1;
  }
}

}  // namespace

bool renderPdf(std::string_view job, const PrinterCodes& codes, PdfPaper paper, std::string& pdf) {
  pdf.clear();
  std::size_t columns = kLeastColumns;
  forEachPrintedPage(job, codes, [&columns](const PrintedPage& page) {
    for (const auto& cells : page.lines) {
      std::size_t width = cells.size();
      // Trailing blanks take no width unless they are underlined, since only then do they leave a
      // mark on the page.
      while (width > 0 && !printable(cells[width - 1].ch) && !(cells[width - 1].style & kUnderline))
        --width;
      columns = std::max(columns, width);
    }
  });
  const int lines = codes.pageLength > 0 ? codes.pageLength : kContinuousPageLines;
  const PaperSize size = paperSize(paper);
  const double usableWidth = size.width - 2 * kPaperMargin;
  const double usableHeight = size.height - 2 * kPaperMargin;

  Fonts fonts;
  // The advance is measured at a size and scales with it.
  constexpr double kMeasureSize = 100.0;
  if (!fonts.load(kMeasureSize)) return false;
  const double advancePerPoint = fonts.advance() / kMeasureSize;
  if (advancePerPoint <= 0) return false;
  const double lineHeight = usableHeight / lines;
  // The tighter limit wins. A4 leaves 559.276 by 805.89 points inside the margins. If the advance
  // is 0.6 per point, 80 columns allow 559.276 / 48, about 11.65, and 66 lines allow 805.89 / 66,
  // about 12.21, so the size is 11.65; at 132 columns it drops to about 7.06.
  const double fontSize = std::min(usableWidth / (double(columns) * advancePerPoint), lineHeight);
  if (!fonts.load(fontSize)) return false;
  // The column width is the font's advance at the final size, not the usable width divided by the
  // columns: when the line height sets the size, characters keep their natural spacing and the
  // right side stays empty.
  const Grid grid{kPaperMargin, kPaperMargin, fonts.advance(), lineHeight};

  Surface surface(
      cairo_pdf_surface_create_for_stream(appendToString, &pdf, size.width, size.height));
  Cairo cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  forEachPrintedPage(job, codes, [&](const PrintedPage& page) {
    for (std::size_t row = 0; row < page.lines.size(); ++row)
      drawLine(cr.get(), fonts, grid, static_cast<int>(row), page.lines[row]);
    cairo_show_page(cr.get());
  });
  // The order matters: the context's status must be read before it is released, and finishing the
  // surface writes the rest of the document, so pdf is complete only after that and a late error
  // shows in the surface's status.
  const bool drawn = cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS;
  cr.reset();
  cairo_surface_finish(surface.get());
  return drawn && cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace q7
