#pragma once
// Drawing laid-out pages with QPainter: to an image (screen preview), a printer or a PDF file. Millimetres
// become device units through the device's resolution, so one drawing routine serves every device.
#include "platform/report/layout.h"

class QPainter;
class QPrinter;

namespace report {

/// Draws one page with the painter's origin at the paper's top-left corner.
void renderPage(const Document& doc, int page, QPainter& painter);

/// The page as a white image at the resolution (dots per inch).
QImage renderImage(const Document& doc, int page, double dpi);

/// Writes every page to a PDF file (A4, the document's orientation); the file is replaced only when the
/// whole document was written. Throws core::Error when the file cannot be written.
void writePdf(const Document& doc, const QString& fileName);

/// Prints the pages of the printer's range (all when none is set). A printer set to a PDF file writes the file
/// as writePdf does. Throws core::Error when printing fails.
void print(const Document& doc, QPrinter& printer);

} // namespace report
