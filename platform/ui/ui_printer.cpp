// The printer object: text laid out in a fixed-pitch font and written as DSC-conforming
// PostScript of our own (Qt has no PostScript output), into a file or to the default CUPS
// destination.
#include "ui/ui_private.h"

#include "file/zil_file.h"

#include <cups/cups.h>
#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// libcups, loaded when a job first goes to the printer. Linked to the program it would be loaded
// at every start with its own libraries (TLS, Kerberos, DNS service discovery): start-up time
// and some MiB of memory in every run, for a printer most runs never use. Not there: no printer.
struct CUPS_API {
    decltype(&::cupsSetServer) SetServer = nullptr;
    decltype(&::cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&::cupsGetOption) GetOption = nullptr;
    decltype(&::cupsFreeDests) FreeDests = nullptr;
    decltype(&::cupsCreateJob) CreateJob = nullptr;
    decltype(&::cupsStartDocument) StartDocument = nullptr;
    decltype(&::cupsWriteRequestData) WriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) FinishDocument = nullptr;
    decltype(&::cupsCancelJob) CancelJob = nullptr;
};

const CUPS_API* Cups() {
    static const CUPS_API* api = []() -> const CUPS_API* {
        void* lib = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return nullptr;
        static CUPS_API found;
        bool all = true;
        auto take = [&](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(lib, name));
            all = all && function;
        };
        take(found.SetServer, "cupsSetServer");
        take(found.GetNamedDest, "cupsGetNamedDest");
        take(found.GetOption, "cupsGetOption");
        take(found.FreeDests, "cupsFreeDests");
        take(found.CreateJob, "cupsCreateJob");
        take(found.StartDocument, "cupsStartDocument");
        take(found.WriteRequestData, "cupsWriteRequestData");
        take(found.FinishDocument, "cupsFinishDocument");
        take(found.CancelJob, "cupsCancelJob");
        return all ? &found : nullptr;
    }();
    return api;
}

// Where the logical origin lies on the paper and how big a unit is (see ui_win.h).
constexpr double UNIT = 0.4;          // points per logical unit
constexpr double LEFT_ORIGIN = 48.0;  // points from the paper's left edge
constexpr double TOP_ORIGIN = 36.0;   // points from the paper's top edge
constexpr double RIGHT_MARGIN = 36.0; // points kept free at the right edge
constexpr double FONT_SIZE = 10.0;    // Courier 10 pt: 6 pt a character
constexpr double SMALLEST_SIZE = 7.0; // the smallest type a text is set in to fit its lines
constexpr int BASELINE = 24;          // logical units from a line's top to its baseline
constexpr int TAB_WIDTH = 8;

struct PAPER {
    const char* name;
    int width, height; // points
};
constexpr PAPER A4 = {"A4", 595, 842};
constexpr PAPER LETTER = {"Letter", 612, 792};

// A4 unless the locale's paper (LC_PAPER) is letter.
const PAPER& LocalePaper() {
    bool letter = false;
    if (locale_t loc = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr))) {
        // The paper items are numbers held in the answer itself, not text.
        auto number = [loc](nl_item item) {
            return static_cast<unsigned>(
                reinterpret_cast<std::uintptr_t>(nl_langinfo_l(item, loc)));
        };
        letter = number(_NL_PAPER_WIDTH) == 216 && number(_NL_PAPER_HEIGHT) == 279;
        freelocale(loc);
    }
    return letter ? LETTER : A4;
}

// Glyph names of Windows-1252 from 0x20 to 0xFF; the bytes it leaves unassigned draw nothing.
const char* const GLYPHS[224] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash", "zero",
    "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon", "semicolon",
    "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
    "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e", "f",
    "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y",
    "z", "braceleft", "bar", "braceright", "asciitilde", ".notdef",
    // 0x80
    "Euro", ".notdef", "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger",
    "daggerdbl", "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", ".notdef", "Zcaron",
    ".notdef",
    // 0x90
    ".notdef", "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash",
    "emdash", "tilde", "trademark", "scaron", "guilsinglright", "oe", ".notdef", "zcaron",
    "Ydieresis",
    // 0xA0
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered",
    "macron", "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph",
    "periodcentered", "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter",
    "onehalf", "threequarters", "questiondown",
    // 0xC0
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla", "Egrave",
    "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis", "Eth",
    "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply", "Oslash",
    "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    // 0xE0
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla", "egrave",
    "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis", "eth",
    "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide", "oslash",
    "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis"};

// A PostScript string literal of a line: printable ASCII as it is, "(", ")" and "\" escaped,
// every other byte as an octal escape, so that no text can end the string or the program.
std::string Literal(const std::string& line) {
    std::string out = "(";
    for (unsigned char c : line) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", c);
            out += esc;
        }
    }
    out += ')';
    return out;
}

// The logical lines of a text: broken at CR LF (a lone CR or LF too), tabs expanded to the next
// multiple of 8, other control characters shown as blanks, blanks at the end dropped (they
// print nothing, and must neither widen a line nor wrap into a blank line of their own). A
// final line end opens no line.
std::vector<std::string> SplitLines(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    auto end = [&] {
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    };
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && p[1] == '\n')
                ++p;
            end();
            line.clear();
            open = false;
            continue;
        }
        open = true;
        if (c == '\t')
            line.append(TAB_WIDTH - line.size() % TAB_WIDTH, ' ');
        else
            line.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
    }
    if (open)
        end();
    return lines;
}

// A line cut into pieces of at most `width` characters: at the last blank that ends a word
// within the width (the blanks at the break are dropped), else hard at the width.
std::vector<std::string> Wrap(std::string line, std::size_t width) {
    std::vector<std::string> pieces;
    while (line.size() > width) {
        std::size_t cut = 0;
        for (std::size_t i = width; i > 0; --i)
            if (line[i] == ' ' && line[i - 1] != ' ') {
                cut = i;
                break;
            }
        if (cut == 0) {
            pieces.push_back(line.substr(0, width));
            line.erase(0, width);
            continue;
        }
        pieces.push_back(line.substr(0, cut));
        std::size_t next = line.find_first_not_of(' ', cut);
        line.erase(0, next == std::string::npos ? line.size() : next);
    }
    pieces.push_back(line);
    return pieces;
}

// How much smaller than the page's type a text is set so that its longest line fits within
// span logical units: 1 when every line fits as it is. A report whose lines pass the page width
// (the speed-dial report's are up to 118 characters, the page holds 83) would otherwise have
// every line broken in two and its columns lost. The type goes down to a size that stays
// readable, not further: lines that would not fit even then are left out of the measure and
// wrapped, so that a text with one very long line (a long note) keeps its size.
double FittingScale(const std::vector<std::string>& lines, int span) {
    const double room = static_cast<double>(span) / UI_PRINTER::CELL_WIDTH; // characters at 1
    const double smallest = SMALLEST_SIZE / FONT_SIZE;
    std::size_t longest = 0;
    for (const std::string& line : lines) {
        if (line.size() <= room / smallest + 1e-9)
            longest = std::max(longest, line.size());
    }
    if (longest == 0 || longest <= room) // also a page with no room at all
        return 1.0;
    // The size in whole tenths of a point, rounded down so that the line still fits.
    const double size = std::floor(FONT_SIZE * room / static_cast<double>(longest) * 10.0) / 10.0;
    return std::max(size, SMALLEST_SIZE) / FONT_SIZE;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

struct UI_PRINTER::JOB {
    int mode = PRINT_DEFAULT;
    const PAPER* paper = &A4;
    std::unique_ptr<ZIL_FILE> file; // mode 1
    std::string destination;        // mode 0: the CUPS destination's name
    bool queueDoubled = false;      // mode 0 answered by the test double
    bool failSubmission = false;
    int record = -1; // index of the test double's record, -1 when none
    std::string body;
    int pages = 0;
    bool pageOpen = false;

    ui_test::PRINT_JOB* Record() {
        return record >= 0 ? &ui_test::PrintJobs()[static_cast<std::size_t>(record)] : nullptr;
    }
};

UI_PRINTER::UI_PRINTER(UI_DISPLAY*) : lines(0), columns(0) {
    const PAPER& paper = LocalePaper();
    lines = static_cast<int>((paper.height - 2 * TOP_ORIGIN) / UNIT);
    columns = static_cast<int>((paper.width - LEFT_ORIGIN - RIGHT_MARGIN) / UNIT);
}

UI_PRINTER::~UI_PRINTER() = default; // an unfinished job's temporary file is discarded

bool UI_PRINTER::BeginPrintJob(int mode, const char* fileName) {
    job.reset();
    auto next = std::make_unique<JOB>();
    next->mode = mode;
    next->paper = &LocalePaper();
    next->record = UiTestPrintJobBegin(mode, mode == PRINT_POSTSCRIPT ? fileName : nullptr);
    bool begun = false;
    if (mode == PRINT_POSTSCRIPT) {
        if (fileName && *fileName) {
            next->file = std::make_unique<ZIL_FILE>(fileName, ZIL_FILE::READ_WRITE_CREATE);
            begun = next->file->IsOpen();
        }
    } else if (UiTestPrinterQueueDoubled()) {
        next->queueDoubled = true;
        ui_test::PRINTER_ANSWER answer = UiTestPrinterAnswer();
        begun = answer != ui_test::PRINTER_MISSING;
        next->failSubmission = answer == ui_test::PRINTER_FAILS;
    } else if (const CUPS_API* cups = Cups()) {
        cups->SetServer(nullptr); // the server of the environment as it is now
        if (cups_dest_t* dest = cups->GetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr)) {
            const char* accepting =
                cups->GetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
            begun = !accepting || std::strcmp(accepting, "false") != 0;
            next->destination = dest->name;
            cups->FreeDests(1, dest);
        }
    }
    if (ui_test::PRINT_JOB* record = next->Record())
        record->begun = begun;
    if (begun)
        job = std::move(next);
    return begun;
}

void UI_PRINTER::BeginPage() {
    if (!job)
        return;
    if (job->pageOpen)
        EndPage();
    ++job->pages;
    const std::string n = std::to_string(job->pages);
    job->body += "%%Page: " + n + " " + n + "\n%%BeginPageSetup\n/pbxpage save def\n" +
                 "%%EndPageSetup\nPbxFont setfont 0 setgray\n";
    job->pageOpen = true;
    if (ui_test::PRINT_JOB* record = job->Record())
        record->pages.emplace_back();
}

void UI_PRINTER::TextFormat(ZIL_SCREENID, int column, int line, const char* text, const UI_PALETTE*,
                            int width, int) {
    if (!job || !text)
        return;
    if (!job->pageOpen)
        BeginPage();
    if (ui_test::PRINT_JOB* record = job->Record())
        record->text += text;
    const int span = width > 0 ? width : columns - column;
    const std::vector<std::string> logicalLines = SplitLines(text);
    const double scale = FittingScale(logicalLines, span);
    const std::size_t perLine =
        static_cast<std::size_t>(std::max(1.0, std::floor(span / (CELL_WIDTH * scale) + 1e-9)));
    const double lineHeight = LINE_HEIGHT * scale;
    // Smaller type is chosen for this text alone; each page it begins is told again.
    const std::string smallType =
        scale < 1.0
            ? "/Courier-Cp1252 findfont " + Number(FONT_SIZE * scale) + " scalefont setfont\n"
            : std::string();
    job->body += smallType;
    const double height = job->paper->height;
    double y = line;
    for (const std::string& logical : logicalLines) {
        for (const std::string& piece : Wrap(logical, perLine)) {
            // At least one line on every page, however short the page length.
            if (y + lineHeight > lines && y > line) {
                EndPage();
                BeginPage();
                job->body += smallType;
                y = line;
            }
            std::string shown = piece;
            shown.erase(shown.find_last_not_of(' ') + 1);
            if (!shown.empty()) {
                const double x = LEFT_ORIGIN + column * UNIT;
                const double base = height - TOP_ORIGIN - (y + BASELINE * scale) * UNIT;
                job->body += Literal(shown) + " " + Number(x) + " " + Number(base) + " L\n";
            }
            if (ui_test::PRINT_JOB* record = job->Record())
                record->pages.back() += shown + "\n";
            y += lineHeight;
        }
    }
    if (!smallType.empty())
        job->body += "PbxFont setfont\n";
}

void UI_PRINTER::EndPage() {
    if (!job || !job->pageOpen)
        return;
    job->body += "pbxpage restore showpage\n%%PageTrailer\n";
    job->pageOpen = false;
}

bool UI_PRINTER::EndPrintJob() {
    if (!job)
        return false;
    EndPage();
    const PAPER& paper = *job->paper;
    const std::string w = std::to_string(paper.width), h = std::to_string(paper.height);
    std::string doc = "%!PS-Adobe-3.0\n%%Creator: pbxdesk\n%%Title: pbxdesk\n"
                      "%%LanguageLevel: 2\n%%DocumentData: Clean7Bit\n%%Pages: " +
                      std::to_string(job->pages) + "\n%%BoundingBox: 0 0 " + w + " " + h +
                      "\n%%DocumentMedia: " + paper.name + " " + w + " " + h +
                      " 0 () ()\n%%DocumentNeededResources: font Courier\n"
                      "%%Orientation: Portrait\n%%EndComments\n%%BeginProlog\n"
                      "%%BeginResource: procset pbxdesk-text 1 0\n"
                      "/PbxEncoding 256 array def\n"
                      "0 1 255 { PbxEncoding exch /.notdef put } for\nPbxEncoding 32 [";
    for (int i = 0; i < 224; ++i)
        doc += std::string(i % 8 == 0 ? "\n" : " ") + "/" + GLYPHS[i];
    doc += "\n] putinterval\n"
           "/Courier findfont dup length dict begin\n"
           "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
           "  /Encoding PbxEncoding def\n"
           "  currentdict end /Courier-Cp1252 exch definefont pop\n"
           "/PbxFont /Courier-Cp1252 findfont " +
           Number(FONT_SIZE) +
           " scalefont def\n"
           "/L { moveto show } bind def\n"
           "%%EndResource\n%%EndProlog\n%%BeginSetup\n%%IncludeResource: font Courier\n"
           "[{\n%%BeginFeature: *PageSize " +
           paper.name + "\n<< /PageSize [" + w + " " + h +
           "] >> setpagedevice\n%%EndFeature\n} stopped cleartomark\n%%EndSetup\n";
    doc += job->body;
    doc += "%%Trailer\n%%EOF\n";

    bool done = false;
    if (job->mode == PRINT_POSTSCRIPT) {
        done = job->file->Write(doc.data(), doc.size()) == 1 && job->file->Close();
    } else if (job->queueDoubled) {
        done = !job->failSubmission;
    } else if (const CUPS_API* cups = Cups()) { // a job to the printer begins only with it
        const char* dest = job->destination.c_str();
        int id = cups->CreateJob(CUPS_HTTP_DEFAULT, dest, "pbxdesk", 0, nullptr);
        if (id > 0) {
            if (cups->StartDocument(CUPS_HTTP_DEFAULT, dest, id, "pbxdesk", CUPS_FORMAT_POSTSCRIPT,
                                    1) == HTTP_STATUS_CONTINUE &&
                cups->WriteRequestData(CUPS_HTTP_DEFAULT, doc.data(), doc.size()) ==
                    HTTP_STATUS_CONTINUE &&
                cups->FinishDocument(CUPS_HTTP_DEFAULT, dest) == IPP_STATUS_OK)
                done = true;
            else
                cups->CancelJob(dest, id);
        }
    }
    if (ui_test::PRINT_JOB* record = job->Record()) {
        record->ended = true;
        record->endResult = done;
    }
    job.reset();
    return done;
}
