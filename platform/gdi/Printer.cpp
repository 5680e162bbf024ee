#include <cairo-pdf.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/CommandLine.h"
#include "platform/base/Process.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Printing.h"

namespace gdi {

// One drawing of a page as the PDF gets it (surface pixels).
struct PrinterOp {
    enum Kind { kFill, kStroke, kText } kind = kFill;
    std::vector<RECT> clip;  // empty: the whole page
    COLORREF color = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // a fill's rectangle, a stroke's ends
    int width = 1;                          // a stroke's pen
    cairo_matrix_t placement{};             // a text's own units to surface pixels
    cairo_font_face_t* face = nullptr;      // referenced
    double em = 0, baseline = 0;
    std::string utf8;
};

struct PrinterJob {
    ~PrinterJob() {
        Drop();
        ClearPage();
    }

    std::string driver;  // "lp" or "PDF"
    std::string device;
    std::string output;  // the file a "PDF" DC keeps its document in
    DEVMODE mode{};
    cairo_surface_t* pdf = nullptr;
    std::string path;       // the document's file
    bool temporary = false;  // the file is ours to delete once `lp` has it
    bool pageOpen = false;
    int pages = 0;
    RECT page{0, 0, 0, 0};          // the printable area in surface pixels
    std::vector<PrinterOp> ops;      // of the page being drawn
    bool raster = false;             // something of the page exists only in its picture
    int recording = 0;               // inside a drawing that records itself
    // A page of a document is drawn as vectors alone until something needs its picture: then the
    // picture is made from what was recorded (on the page's surface, white first when `stale`).
    bool stale = false;

    bool DrawsVectors() const { return pdf && pageOpen && !raster; }

    void ClearPage() {
        for (PrinterOp& op : ops)
            if (op.face)
                cairo_font_face_destroy(op.face);
        ops.clear();
        raster = false;
    }
    // The clip of an op: nothing when it is the whole page.
    std::vector<RECT> ClipOf(const Region& clip) const {
        std::vector<RECT> rects = clip.Rects();
        if (rects.size() == 1 && rects[0].left <= page.left && rects[0].top <= page.top &&
            rects[0].right >= page.right && rects[0].bottom >= page.bottom)
            rects.clear();
        return rects;
    }

    // Ends the PDF surface, leaving the file as it is.
    void Finish() {
        if (pdf) {
            cairo_surface_finish(pdf);
            cairo_surface_destroy(pdf);
            pdf = nullptr;
        }
    }
    // Drops an unfinished document and its temporary file.
    void Drop() {
        if (!pdf)
            return;
        Finish();
        if (temporary && !path.empty())
            ::unlink(path.c_str());
    }
};

namespace {
void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Draws the page's ops on the PDF (cr in surface pixels): the texts alone, in `textColor` when it is
// given (beneath the page's picture), or every op as it was drawn.
void DrawOps(cairo_t* cr, const std::vector<PrinterOp>& ops, bool textsOnly, const COLORREF* textColor) {
    for (const PrinterOp& op : ops) {
        if (textsOnly && op.kind != PrinterOp::kText)
            continue;
        cairo_save(cr);
        for (const RECT& r : op.clip)
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (!op.clip.empty())
            cairo_clip(cr);
        SetColor(cr, textColor ? *textColor : op.color);
        switch (op.kind) {
            case PrinterOp::kFill:
                cairo_rectangle(cr, op.x0, op.y0, op.x1 - op.x0, op.y1 - op.y0);
                cairo_fill(cr);
                break;
            case PrinterOp::kStroke:
                if (op.width <= 1) {
                    // A one-pixel pen covers the pixels from the first point up to the last.
                    double dx = op.x1 - op.x0, dy = op.y1 - op.y0;
                    double length = std::sqrt(dx * dx + dy * dy);
                    if (length <= 0)
                        break;
                    cairo_set_line_width(cr, 1);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
                    cairo_move_to(cr, op.x0 + 0.5 - dx / length * 0.5, op.y0 + 0.5 - dy / length * 0.5);
                    cairo_line_to(cr, op.x1 + 0.5 - dx / length * 0.5, op.y1 + 0.5 - dy / length * 0.5);
                } else {
                    cairo_set_line_width(cr, op.width);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_move_to(cr, op.x0 + 0.5, op.y0 + 0.5);
                    cairo_line_to(cr, op.x1 + 0.5, op.y1 + 0.5);
                }
                cairo_stroke(cr);
                break;
            case PrinterOp::kText:
                cairo_transform(cr, &op.placement);
                cairo_set_font_face(cr, op.face);
                cairo_set_font_size(cr, op.em);
                cairo_move_to(cr, 0, op.baseline);
                cairo_show_text(cr, op.utf8.c_str());
                break;
        }
        cairo_restore(cr);
    }
}
}  // namespace

void RecordPrinterText(DeviceContext& dc, const cairo_matrix_t& placement, cairo_font_face_t* face, double em,
                       double baseline, const std::string& utf8, COLORREF color, const Region& clip) {
    if (!dc.m_printer || !face)
        return;
    PrinterJob& job = *dc.m_printer;
    PrinterOp op;
    op.kind = PrinterOp::kText;
    op.clip = job.ClipOf(clip);
    op.color = color;
    op.placement = placement;
    op.face = cairo_font_face_reference(face);
    op.em = em;
    op.baseline = baseline;
    op.utf8 = utf8;
    job.ops.push_back(std::move(op));
}

void RecordPrinterFill(DeviceContext& dc, const RECT& dev, COLORREF color, const Region& clip) {
    if (!dc.m_printer || dev.right <= dev.left || dev.bottom <= dev.top)
        return;
    PrinterJob& job = *dc.m_printer;
    PrinterOp op;
    op.kind = PrinterOp::kFill;
    op.clip = job.ClipOf(clip);
    op.color = color;
    op.x0 = dev.left;
    op.y0 = dev.top;
    op.x1 = dev.right;
    op.y1 = dev.bottom;
    job.ops.push_back(std::move(op));
}

void RecordPrinterStroke(DeviceContext& dc, int x0, int y0, int x1, int y1, COLORREF color, int width,
                         const Region& clip) {
    if (!dc.m_printer)
        return;
    PrinterJob& job = *dc.m_printer;
    PrinterOp op;
    op.kind = PrinterOp::kStroke;
    op.clip = job.ClipOf(clip);
    op.color = color;
    op.x0 = x0;
    op.y0 = y0;
    op.x1 = x1;
    op.y1 = y1;
    op.width = width;
    job.ops.push_back(std::move(op));
}

bool PrinterDrawsVectors(const DeviceContext& dc) {
    return dc.m_printer && dc.m_printer->DrawsVectors();
}

void MarkPrinterRaster(const DeviceContext& dc) {
    PrinterJob* job = dc.m_printer.get();
    if (!job || job->raster)
        return;
    const bool lazy = job->DrawsVectors();
    job->raster = true;
    if (!lazy || !dc.m_surface)
        return;
    // The picture of what the page holds so far, on which the drawing goes on.
    cairo_t* cr = cairo_create(dc.m_surface);
    if (job->stale) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        job->stale = false;
    }
    DrawOps(cr, job->ops, false, nullptr);
    cairo_destroy(cr);
}

void NotePrinterDrawing(const DeviceContext& dc) {
    if (dc.m_printer && dc.m_printer->recording == 0)
        MarkPrinterRaster(dc);
}

PrinterRecording::PrinterRecording(const DeviceContext& dc, bool on) {
    if (on && dc.m_printer) {
        m_job = dc.m_printer.get();
        ++m_job->recording;
    }
}

PrinterRecording::~PrinterRecording() {
    if (m_job)
        --m_job->recording;
}

}  // namespace gdi

using namespace gdi;

namespace {
struct Paper {
    short id;
    const char* name;
    SIZE tenths;
};
const Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", {2159, 2794}},
    {DMPAPER_LEGAL, "Legal", {2159, 3556}},
    {DMPAPER_A4, "A4", {2100, 2970}},
};

const Paper* FindPaper(short id) {
    for (const Paper& p : kPapers)
        if (p.id == id)
            return &p;
    return nullptr;
}

// The page in printer pixels for a device mode (Letter portrait without one).
SIZE PagePixels(const DEVMODE* mode) {
    SIZE tenths = kPapers[0].tenths;
    bool landscape = false;
    if (mode) {
        if (const Paper* p = FindPaper(mode->dmPaperSize))
            tenths = p->tenths;
        landscape = mode->dmOrientation == DMORIENT_LANDSCAPE;
    }
    SIZE px{(LONG)(tenths.cx * PRINTER_DPI / 254), (LONG)(tenths.cy * PRINTER_DPI / 254)};
    if (landscape)
        std::swap(px.cx, px.cy);
    return px;
}

std::shared_ptr<DeviceContext> FindPrinter(HDC hdc) {
    auto dc = FindDC(hdc);
    return dc && dc->m_printer ? dc : nullptr;
}

// The printable area of the paper: the page less the printer's border on each side.
SIZE PrintablePixels(const DEVMODE* mode) {
    SIZE px = PagePixels(mode);
    return SIZE{std::max<LONG>(1, px.cx - 2 * PRINTER_BORDER), std::max<LONG>(1, px.cy - 2 * PRINTER_BORDER)};
}

// A fresh white page of the device mode's printable area for the DC.
void NewPage(DeviceContext& dc, bool document = false) {
    SIZE px = PrintablePixels(&dc.m_printer->mode);
    bool same = dc.m_surface && cairo_image_surface_get_width(dc.m_surface) == px.cx &&
                cairo_image_surface_get_height(dc.m_surface) == px.cy;
    if (document && same) {
        // A page of a document keeps the surface; it is made white only if the page needs its picture.
        dc.m_printer->stale = true;
    } else {
        cairo_surface_t* page = CreateImageSurface(px.cx, px.cy, RGB(255, 255, 255));
        dc.SetSurface(page);
        cairo_surface_destroy(page);
        dc.m_printer->stale = false;
    }
    dc.m_baseClip = Region(RECT{0, 0, px.cx, px.cy});
    dc.m_printer->page = RECT{0, 0, px.cx, px.cy};
    dc.m_printer->ClearPage();
}

std::string TemporaryPdf() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/print-XXXXXX.pdf";
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}
}  // namespace

BOOL GetPaperSize(short paper, SIZE& tenthsOfMm) {
    const Paper* p = FindPaper(paper);
    if (!p)
        return FALSE;
    tenthsOfMm = p->tenths;
    return TRUE;
}

LPCTSTR GetPaperName(short paper) {
    const Paper* p = FindPaper(paper);
    return p ? p->name : nullptr;
}

void InitDevMode(DEVMODE& mode, LPCTSTR deviceName) {
    std::memset(&mode, 0, sizeof mode);
    if (deviceName)
        std::strncpy(reinterpret_cast<char*>(mode.dmDeviceName), deviceName, CCHDEVICENAME - 1);
    mode.dmSpecVersion = DM_SPECVERSION;
    mode.dmSize = sizeof(DEVMODE);
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperSize = DMPAPER_LETTER;
    mode.dmPaperLength = (int16_t)kPapers[0].tenths.cy;
    mode.dmPaperWidth = (int16_t)kPapers[0].tenths.cx;
    mode.dmScale = 100;
    mode.dmCopies = 1;
    mode.dmPrintQuality = PRINTER_DPI;
    mode.dmYResolution = PRINTER_DPI;
    mode.dmCollate = DMCOLLATE_TRUE;
}

BOOL IsValidDevMode(const void* block, size_t bytes) {
    if (!block || bytes < sizeof(DEVMODE))
        return FALSE;
    uint16_t size = 0;
    std::memcpy(&size, static_cast<const BYTE*>(block) + offsetof(DEVMODE, dmSize), sizeof size);
    return size >= sizeof(DEVMODE);
}

HDC CreateDC(LPCTSTR driver, LPCTSTR device, LPCTSTR output, const DEVMODE* mode) {
    std::string drv = driver ? driver : "";
    if ((drv != "lp" && drv != "PDF") || (drv == "lp" && (!device || !*device))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto job = std::make_shared<PrinterJob>();
    job->driver = drv;
    job->device = device ? device : "";
    job->output = output ? output : "";
    if (mode && IsValidDevMode(mode, sizeof *mode))
        job->mode = *mode;
    else
        InitDevMode(job->mode, device);
    SIZE px = PrintablePixels(&job->mode);
    cairo_surface_t* page = CreateImageSurface(px.cx, px.cy, RGB(255, 255, 255));
    HDC hdc = CreateSurfaceDC(page, POINT{0, 0}, nullptr, 0);
    cairo_surface_destroy(page);
    if (auto dc = FindDC(hdc)) {
        dc->m_logPixels = PRINTER_DPI;
        dc->m_printer = job;
    }
    return hdc;
}

HDC ResetDC(HDC hdc, const DEVMODE* mode) {
    auto dc = FindPrinter(hdc);
    if (!dc || !mode || !IsValidDevMode(mode, sizeof *mode))
        return nullptr;
    DEVMODE& kept = dc->m_printer->mode;
    if (mode->dmFields & DM_ORIENTATION)
        kept.dmOrientation = mode->dmOrientation;
    if ((mode->dmFields & DM_PAPERSIZE) && FindPaper(mode->dmPaperSize))
        kept.dmPaperSize = mode->dmPaperSize;
    if (mode->dmFields & DM_COPIES)
        kept.dmCopies = mode->dmCopies;
    if (!dc->m_printer->pageOpen)
        NewPage(*dc);
    return hdc;
}

int gdi::PrinterCaps(HDC hdc, int index) {
    auto dc = FindPrinter(hdc);
    if (!dc)
        return 0;
    SIZE paper = PagePixels(&dc->m_printer->mode);
    switch (index) {
        case PHYSICALWIDTH:
            return paper.cx;
        case PHYSICALHEIGHT:
            return paper.cy;
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY:
            return PRINTER_BORDER;
        default:
            return 0;
    }
}

BOOL IsPrinterDC(HDC hdc) {
    return FindPrinter(hdc) != nullptr;
}

int StartDoc(HDC hdc, const DOCINFO* info) {
    auto dc = FindPrinter(hdc);
    if (!dc)
        return SP_ERROR;
    PrinterJob& job = *dc->m_printer;
    job.Drop();
    job.pages = 0;
    job.pageOpen = false;
    std::string output = info && info->lpszOutput && *info->lpszOutput ? info->lpszOutput : "";
    if (output.empty() && job.driver == "PDF")
        output = job.output;
    if (output.empty() && job.driver == "PDF") {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    job.temporary = output.empty();
    job.path = job.temporary ? TemporaryPdf() : output;
    if (job.path.empty())
        return SP_ERROR;
    SIZE px = PagePixels(&job.mode);
    job.pdf = cairo_pdf_surface_create(job.path.c_str(), px.cx * 72.0 / PRINTER_DPI, px.cy * 72.0 / PRINTER_DPI);
    if (cairo_surface_status(job.pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(job.pdf);
        job.pdf = nullptr;
        if (job.temporary)
            ::unlink(job.path.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return SP_ERROR;
    }
    if (info && info->lpszDocName)
        cairo_pdf_surface_set_metadata(job.pdf, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
    static int jobs = 0;
    return ++jobs;
}

int StartPage(HDC hdc) {
    auto dc = FindPrinter(hdc);
    if (!dc || !dc->m_printer->pdf)
        return SP_ERROR;
    NewPage(*dc, true);
    dc->m_printer->pageOpen = true;
    return 1;
}

int EndPage(HDC hdc) {
    auto dc = FindPrinter(hdc);
    if (!dc || !dc->m_printer->pdf || !dc->m_printer->pageOpen)
        return SP_ERROR;
    PrinterJob& job = *dc->m_printer;
    // The paper's size follows the device mode (ResetDC may have turned it); the printable area drawn
    // goes inside the printer's border.
    SIZE paper = PagePixels(&job.mode);
    cairo_pdf_surface_set_size(job.pdf, paper.cx * 72.0 / PRINTER_DPI, paper.cy * 72.0 / PRINTER_DPI);
    cairo_t* cr = cairo_create(job.pdf);
    cairo_scale(cr, 72.0 / PRINTER_DPI, 72.0 / PRINTER_DPI);
    cairo_translate(cr, PRINTER_BORDER, PRINTER_BORDER);
    if (!job.raster) {
        // Fills, strokes and texts alone: the page is drawn as they were, as vectors and text.
        DrawOps(cr, job.ops, false, nullptr);
    } else {
        // The texts go beneath the page's picture, which covers them: readers find them, nobody sees them.
        const COLORREF white = RGB(255, 255, 255);
        DrawOps(cr, job.ops, true, &white);
        cairo_surface_flush(dc->m_surface);
        cairo_set_source_surface(cr, dc->m_surface, 0, 0);
        cairo_paint(cr);
    }
    job.ClearPage();
    cairo_show_page(cr);
    cairo_destroy(cr);
    job.pageOpen = false;
    ++job.pages;
    return 1;
}

int EndDoc(HDC hdc) {
    auto dc = FindPrinter(hdc);
    if (!dc || !dc->m_printer->pdf)
        return SP_ERROR;
    PrinterJob& job = *dc->m_printer;
    if (job.pageOpen)
        EndPage(hdc);
    job.Finish();
    if (!job.temporary)
        return 1;
    std::vector<std::string> args{"lp", "-d", job.device};
    if ((job.mode.dmFields & DM_COPIES) && job.mode.dmCopies > 1)
        args.insert(args.end(), {"-n", std::to_string(job.mode.dmCopies)});
    args.push_back(job.path);
    std::string line = BuildCommandLine(args);
    std::string said;
    DWORD code = 0;
    if (!RunProgramForOutput(line.c_str(), said, code) || code != 0) {
        job.temporary = false;  // the only copy of the document now: kept
        return SP_ERROR;
    }
    ::unlink(job.path.c_str());
    return 1;
}

int AbortDoc(HDC hdc) {
    auto dc = FindPrinter(hdc);
    if (!dc)
        return SP_ERROR;
    PrinterJob& job = *dc->m_printer;
    if (job.pdf) {
        job.Finish();
        ::unlink(job.path.c_str());  // an aborted document is not kept, not even where it was asked for
    }
    job.pageOpen = false;
    return 1;
}

CString GetPrinterDocumentPath(HDC hdc) {
    auto dc = FindPrinter(hdc);
    return dc ? CString(dc->m_printer->path.c_str()) : CString();
}

cairo_surface_t* GetPrinterPageSurface(HDC hdc) {
    auto dc = FindPrinter(hdc);
    if (dc)
        MarkPrinterRaster(*dc);  // whoever reads the page reads its picture
    return dc ? dc->m_surface : nullptr;
}

BOOL ResetPrinterPage(HDC hdc) {
    auto dc = FindPrinter(hdc);
    if (!dc || dc->m_printer->pageOpen)
        return FALSE;
    NewPage(*dc);
    return TRUE;
}

BOOL DrawPrinterPage(HDC printerDC, HDC hdc, const RECT* rect) {
    auto printer = FindPrinter(printerDC);
    auto dc = FindDC(hdc);
    if (!printer || !dc || !rect || !dc->m_surface || !printer->m_surface)
        return FALSE;
    RECT to = dc->DevRect(rect->left, rect->top, rect->right, rect->bottom);
    int pw = cairo_image_surface_get_width(printer->m_surface), ph = cairo_image_surface_get_height(printer->m_surface);
    if (to.right <= to.left || to.bottom <= to.top || pw <= 0 || ph <= 0)
        return FALSE;
    cairo_surface_flush(printer->m_surface);
    cairo_t* cr = cairo_create(dc->m_surface);
    Region clip = dc->EffectiveClip();
    for (const RECT& c : clip.Rects())
        cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
    cairo_clip(cr);
    cairo_translate(cr, to.left, to.top);
    cairo_scale(cr, (double)(to.right - to.left) / pw, (double)(to.bottom - to.top) / ph);
    cairo_set_source_surface(cr, printer->m_surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(dc->m_surface);
    return TRUE;
}
