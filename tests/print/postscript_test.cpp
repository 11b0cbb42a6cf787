// The printer object's PostScript, read back by Ghostscript page by page (txtwrite) and
// rendered to an image: the text that was laid out comes back, long lines wrapped, pages
// broken at the page length, Windows-1252 letters intact, and no text can break the program.
#include "ui/ui_test.h"
#include "ui/ui_win.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs Ghostscript in safe mode; answers its exit status, its messages in `log`.
int Ghostscript(const std::vector<std::string>& args, std::string& log, const fs::path& dir) {
    const fs::path logFile = dir / "gs.log";
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        std::vector<std::string> all = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"};
        all.insert(all.end(), args.begin(), args.end());
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        FILE* out = std::freopen(logFile.c_str(), "w", stdout);
        if (out)
            dup2(fileno(stdout), STDERR_FILENO);
        execvp("gs", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    log = Contents(logFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lines of a text, without empty ones (Ghostscript writes none) and trailing blanks.
std::vector<std::string> NonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// Windows-1252 to UTF-8 for the letters the tests use.
std::string Utf8(const std::string& ansi) {
    std::string out;
    for (unsigned char c : ansi) {
        if (c == 0x80)
            out += "\xe2\x82\xac"; // euro sign
        else if (c == 0x84)
            out += "\xe2\x80\x9e"; // low double quotation mark
        else if (c == 0x93)
            out += "\xe2\x80\x9c"; // left double quotation mark
        else if (c == 0x96)
            out += "\xe2\x80\x93"; // en dash
        else if (c >= 0xA0) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

class PostScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_test::UseDoubles(true);
        ui_test::Reset();
        std::string pattern = (fs::temp_directory_path() / "pbxdesk-ps-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    void TearDown() override {
        ui_test::UseDoubles(false);
        fs::remove_all(dir);
    }

    // Prints `text` as the print dialog does; answers the file.
    fs::path Print(const std::string& text, const char* name = "out.ps") {
        const fs::path file = dir / name;
        UI_PRINTER printer(nullptr);
        EXPECT_TRUE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, file.c_str()));
        printer.BeginPage();
        printer.lines = 1792;
        printer.TextFormat(1, 20, 5, text.c_str(), nullptr, -1, 1);
        printer.EndPage();
        EXPECT_TRUE(printer.EndPrintJob());
        return file;
    }

    // Ghostscript's text of each page, lines as above, the common left margin removed.
    std::vector<std::vector<std::string>> ReadBack(const fs::path& file, std::string& log) {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("page", 0) == 0)
                fs::remove(entry.path());
        const int status = Ghostscript(
            {"-sDEVICE=txtwrite", "-sOutputFile=" + (dir / "page%d.txt").string(), file.string()},
            log, dir);
        EXPECT_EQ(status, 0) << log;
        std::vector<std::vector<std::string>> pages;
        std::size_t margin = std::string::npos;
        for (int n = 1; fs::exists(dir / ("page" + std::to_string(n) + ".txt")); ++n) {
            pages.push_back(NonEmptyLines(Contents(dir / ("page" + std::to_string(n) + ".txt"))));
            for (const std::string& line : pages.back())
                margin = std::min(margin, line.find_first_not_of(' '));
        }
        for (auto& page : pages)
            for (std::string& line : page)
                line.erase(0, margin);
        return pages;
    }

    // What the printer laid out, per page, in the same form.
    static std::vector<std::vector<std::string>> LaidOut() {
        std::vector<std::vector<std::string>> pages;
        EXPECT_EQ(ui_test::PrintJobs().size(), 1u);
        for (const std::string& page : ui_test::PrintJobs().back().pages)
            pages.push_back(NonEmptyLines(Utf8(page)));
        return pages;
    }

    fs::path dir;
};

TEST_F(PostScriptTest, ghostscriptReadsBackTheTextThatWasLaidOut) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> firstLines; // read back from page 1, UTF-8
        std::size_t pages;
    };
    std::string longLine = "Notes:\t" + std::string(70, 'n') + " tail of a long note " +
                           std::string(120, 'x') + "\r\n";
    std::string many;
    for (int i = 1; i <= 130; ++i)
        many += "Line " + std::to_string(i) + "\r\n";
    const Case cases[] = {
        {"letters",
         "Stra\xdf\x65 \xe4\xf6\xfc \xc4\xd6\xdc \x80 12,50 \x84Zitat\x93 \x96 caf\xe9\r\n",
         {"Stra\xc3\x9f\x65 \xc3\xa4\xc3\xb6\xc3\xbc \xc3\x84\xc3\x96\xc3\x9c \xe2\x82\xac 12,50 "
          "\xe2\x80\x9eZitat\xe2\x80\x9c \xe2\x80\x93 caf\xc3\xa9"},
         1},
        {"syntax",
         "(unbalanced ( and ) and \\) \\\\ %!PS %%EOF\r\nshowpage } { /x def\r\n)",
         {"(unbalanced ( and ) and \\) \\\\ %!PS %%EOF", "showpage } { /x def", ")"},
         1},
        {"tabs",
         "A\tB\tC\r\n\tindented\r\n12345678\tnext\r\n",
         {"A       B       C", "        indented", "12345678        next"},
         1},
        {"wrapped",
         longLine,
         {"Notes:  " + std::string(70, 'n') + " tail", "of a long note", std::string(83, 'x'),
          std::string(37, 'x')},
         1},
        {"pages", many, {"Line 1", "Line 2"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::Reset();
        const fs::path file = Print(c.text);
        std::string log;
        const auto pages = ReadBack(file, log);
        EXPECT_EQ(log, ""); // no warning or error
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_EQ(pages, LaidOut());
        ASSERT_GE(pages[0].size(), c.firstLines.size());
        for (std::size_t i = 0; i < c.firstLines.size(); ++i)
            EXPECT_EQ(pages[0][i], c.firstLines[i]);
    }
    // 59 lines to a page from line 5 with the page length 1792.
    ui_test::Reset();
    std::string log;
    const auto pages = ReadBack(Print(many), log);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 59u);
    EXPECT_EQ(pages[1].front(), "Line 60");
    EXPECT_EQ(pages[2].back(), "Line 130");
}

// The right edge of what each page marks, in points, as Ghostscript's bounding-box device
// measures it.
std::vector<double> RightEdges(const fs::path& file, const fs::path& dir) {
    std::string log;
    EXPECT_EQ(Ghostscript({"-sDEVICE=bbox", file.string()}, log, dir), 0) << log;
    std::vector<double> edges;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        double x1, y1, x2, y2;
        if (std::sscanf(line.c_str(), "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x1, &y1, &x2,
                        &y2) == 4)
            edges.push_back(x2);
    }
    return edges;
}

// The type sizes a document sets beyond the page's own 10 pt.
std::vector<std::string> SmallerSizes(const std::string& ps) {
    std::vector<std::string> sizes;
    const std::string key = "/Courier-Cp1252 findfont ";
    for (std::size_t at = ps.find(key); at != std::string::npos; at = ps.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::string size = ps.substr(start, ps.find(' ', start) - start);
        if (ps.compare(ps.find(' ', start), 19, " scalefont setfont\n") == 0)
            sizes.push_back(size);
    }
    return sizes;
}

// A text whose longest line is wider than the page (83 characters on A4 from column 20) is
// set in type just small enough for that line, down to 7 pt (119 characters); a wider line
// does not count, so a text that only such a line passes keeps its size and wraps it.
TEST_F(PostScriptTest, theLongestLineFitsInSmallerTypeDownToSevenPoints) {
    struct Case {
        std::size_t longest; // characters of the longest line
        const char* size;    // the type it is set in; null: the page's own 10 pt
        std::size_t lines;   // lines read back
    };
    const Case cases[] = {
        {83, nullptr, 3}, {84, "9.9", 3}, {118, "7.1", 3}, {119, "7.0", 3}, {120, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longest);
        ui_test::Reset();
        std::string longest = "Long";
        while (longest.size() < c.longest)
            longest +=
                longest.size() % 10 == 9 ? ' ' : static_cast<char>('0' + longest.size() % 10);
        longest.back() = 'E';
        const std::string text = "Short line\r\n" + longest + "   \r\n\tTabbed  \r\n";
        const fs::path file = Print(text);
        const std::string ps = Contents(file);
        const std::vector<std::string> sizes = SmallerSizes(ps);
        EXPECT_EQ(sizes, c.size ? std::vector<std::string>{c.size} : std::vector<std::string>{});
        std::string log;
        const auto pages = ReadBack(file, log);
        EXPECT_EQ(log, "");
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages, LaidOut());
        ASSERT_EQ(pages[0].size(), c.lines);
        EXPECT_EQ(pages[0][0], "Short line");
        if (c.lines == 3) {
            EXPECT_EQ(pages[0][1], longest);
            EXPECT_EQ(pages[0][2], "        Tabbed");
        }
        // Nothing passes the right margin: 36 pt from the edge of the A4 paper.
        for (double edge : RightEdges(file, dir))
            EXPECT_LE(edge, 595.0 - 36.0);
    }
}

// The speed-dial report's lines on pages of their own: every page sets the smaller type, the
// line spacing shrinks with it, and no line is broken.
TEST_F(PostScriptTest, aWideReportKeepsItsLinesWholeOnEveryPage) {
    std::string report = "Speed-dial memories\r\n";
    std::vector<std::string> expected = {"Speed-dial memories"};
    for (int m = 1; m <= 60; ++m) {
        for (int e = 21; e <= 28; e += 3) {
            std::string line = std::to_string(300 + m) + "  " + std::string(32, 'N') + " " +
                               std::string(20, static_cast<char>('0' + m % 10)) + "   Applies to " +
                               std::to_string(e) + " - (barred) (automatic call) (standard ring)";
            report += line + "\r\n";
            expected.push_back(line);
        }
    }
    ASSERT_EQ(expected[1].size(), 118u);
    const fs::path file = Print(report);
    const std::string ps = Contents(file);
    std::string log;
    const auto pages = ReadBack(file, log);
    EXPECT_EQ(log, "");
    EXPECT_EQ(pages, LaidOut());
    // 1792 units from line 5 hold 59 lines of 30 units, or 83 of 21.3 at 7.1 pt.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].size(), 83u);
    EXPECT_EQ(SmallerSizes(ps), std::vector<std::string>(3, "7.1"));
    std::vector<std::string> all;
    for (const auto& page : pages)
        all.insert(all.end(), page.begin(), page.end());
    EXPECT_EQ(all, expected);
    const std::vector<double> edges = RightEdges(file, dir);
    ASSERT_EQ(edges.size(), 3u);
    for (double edge : edges)
        EXPECT_LE(edge, 595.0 - 36.0);
}

TEST_F(PostScriptTest, theFileIsConformingPostScriptOnA4) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "Row " + std::to_string(i) + "\r\n";
    const std::string ps = Contents(Print(text));
    EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(ps.find("\n%%Pages: 2\n"), std::string::npos);
    EXPECT_NE(ps.find("\n%%BoundingBox: 0 0 595 842\n"), std::string::npos);
    EXPECT_NE(ps.find("\n%%Page: 1 1\n"), std::string::npos);
    EXPECT_NE(ps.find("\n%%Page: 2 2\n"), std::string::npos);
    EXPECT_EQ(ps.find("\n%%Page: 3 3\n"), std::string::npos);
    EXPECT_NE(ps.find("\n%%EndComments\n"), std::string::npos);
    EXPECT_NE(ps.find("\n%%Trailer\n"), std::string::npos);
    EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
    // Seven-bit clean, and no line longer than the conventions allow.
    std::istringstream in(ps);
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 255u);
        for (unsigned char c : line)
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << line;
    }
}

TEST_F(PostScriptTest, everyPageRendersWithoutError) {
    std::string text = "pbxdesk \x80 \xe4\xdf (\\)\r\n";
    for (int i = 0; i < 70; ++i)
        text += "Extension 2" + std::to_string(i % 8 + 1) + "\tName\tOffice\r\n";
    const fs::path file = Print(text);
    std::string log;
    const int status =
        Ghostscript({"-sDEVICE=pnggray", "-r40", "-sOutputFile=" + (dir / "render%d.png").string(),
                     file.string()},
                    log, dir);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log, "");
    EXPECT_TRUE(fs::exists(dir / "render1.png"));
    EXPECT_TRUE(fs::exists(dir / "render2.png"));
    EXPECT_FALSE(fs::exists(dir / "render3.png"));
}

TEST_F(PostScriptTest, theFileIsReplacedOnlyWhenTheJobEnds) {
    const fs::path file = dir / "old.ps";
    {
        std::ofstream old(file, std::ios::binary);
        old << "old contents";
    }
    {
        UI_PRINTER printer(nullptr);
        ASSERT_TRUE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, file.c_str()));
        printer.BeginPage();
        printer.TextFormat(1, 20, 5, "new\r\n", nullptr, -1, 1);
        printer.EndPage();
        EXPECT_EQ(Contents(file), "old contents");
        // Abandoned: the printer goes without ending the job.
    }
    EXPECT_EQ(Contents(file), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);

    // A write that fails (the file-size limit here) leaves the old file and says so.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    {
        UI_PRINTER printer(nullptr);
        ASSERT_TRUE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, file.c_str()));
        printer.TextFormat(1, 20, 5, "new\r\n", nullptr, -1, 1);
        rlimit small = saved;
        small.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_FALSE(printer.EndPrintJob());
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    EXPECT_EQ(Contents(file), "old contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);

    // Names that cannot be created begin no job.
    UI_PRINTER printer(nullptr);
    EXPECT_FALSE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, ""));
    EXPECT_FALSE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, nullptr));
    EXPECT_FALSE(
        printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, (dir / "missing" / "x.ps").c_str()));
    EXPECT_FALSE(printer.BeginPrintJob(UI_PRINTER::PRINT_POSTSCRIPT, dir.c_str()));
    EXPECT_FALSE(printer.EndPrintJob()); // no job to end
}

// A file name may use all 255 bytes a directory entry holds.
TEST_F(PostScriptTest, aFileOfTheLongestNameIsWritten) {
    const std::string name(255, 'p');
    const fs::path file = Print("long name\r\n", name.c_str());
    EXPECT_EQ(Contents(file).rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
}

TEST_F(PostScriptTest, letterPaperWhereTheLocaleSaysSo) {
    locale_t us = newlocale(LC_PAPER_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    if (!us)
        GTEST_SKIP() << "no en_US.UTF-8 locale here";
    freelocale(us);
    const char* before = std::getenv("LC_PAPER");
    const char* all = std::getenv("LC_ALL");
    const std::string keepAll = all ? all : "";
    unsetenv("LC_ALL");
    setenv("LC_PAPER", "en_US.UTF-8", 1);
    const std::string ps = Contents(Print("letter\r\n"));
    if (before)
        setenv("LC_PAPER", before, 1);
    else
        unsetenv("LC_PAPER");
    if (all)
        setenv("LC_ALL", keepAll.c_str(), 1);
    EXPECT_NE(ps.find("\n%%BoundingBox: 0 0 612 792\n"), std::string::npos);
}
} // namespace
