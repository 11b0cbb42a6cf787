// Windows-1252 <-> Unicode. The program keeps one byte per character, as its files do.
#include "ui/ui_private.h"

#include <QTextDocument>

#include <algorithm>

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes 0x80 to 0x9F go through the table. A zero entry, like every byte outside that range, maps
// to the code point of the same number, so decoding never fails.
QChar Decode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0 && high[c - 0x80])
        return QChar(high[c - 0x80]);
    return QChar(c); // Latin-1 range and the unassigned bytes map to themselves
}

// Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Others are sought in the table,
// where the index plus 0x80 is the byte. An unlisted code point from 0x80 to 0x9F keeps its own
// number, and anything else becomes '?'.
char Encode(QChar ch) {
    char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (high[i] == u)
            return static_cast<char>(0x80 + i);
    if (u >= 0x80 && u < 0xA0)
        return static_cast<char>(u);
    return '?';
}
} // namespace

// '?' is accepted outright because Encode also returns it for failure. Any other character must
// survive encoding and decoding: a code point from 0x80 to 0x9F whose byte the table assigns
// encodes to that byte but decodes to a different character, so it is rejected.
bool InAnsi(QChar ch) {
    if (ch == QLatin1Char('?'))
        return true;
    const char byte = Encode(ch);
    return byte != '?' && Decode(static_cast<unsigned char>(byte)) == ch;
}

bool InAnsi(const QString& text) {
    for (QChar ch : text)
        if (!InAnsi(ch))
            return false;
    return true;
}

QString FromAnsi(const char* text) {
    QString out;
    if (!text)
        return out;
    // Stops at the first zero byte; a null text gives an empty string.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out.append(Decode(*p));
    return out;
}

QString FromAnsi(const std::string& text) {
    return FromAnsi(text.c_str());
}

std::string ToAnsi(const QString& text) {
    std::string out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar ch = text.at(i);
        // A surrogate pair is one character beyond the code page, so both halves become a single
        // '?'; a lone surrogate reaches Encode and also becomes '?'.
        if (ch.isHighSurrogate() && i + 1 < text.size()) {
            ++i; // one character outside the code page
            out.push_back('?');
            continue;
        }
        out.push_back(Encode(ch));
    }
    return out;
}

qsizetype SizeOf(LINE_END form) {
    return form == LINE_END::CR_LF ? 2 : 1;
}

namespace {
const char* BytesOf(LINE_END form) {
    switch (form) {
    case LINE_END::LF:
        return "\n";
    case LINE_END::CR:
        return "\r";
    default:
        return "\r\n";
    }
}

// Line ends beyond those recorded, such as ones added after reading, take the typed form.
LINE_END FormAt(const LINE_ENDS& forms, qsizetype i, LINE_END typed) {
    return i < static_cast<qsizetype>(forms.size()) ? forms[static_cast<size_t>(i)] : typed;
}
} // namespace

// Every line end becomes one '\n', and when forms is given its form is recorded in order. A CR
// directly followed by LF counts as one CR LF: "a\r\nb\rc\n" gives "a\nb\nc\n" with CR_LF, CR, LF.
QString FromAnsiLines(const char* text, LINE_ENDS* forms) {
    if (forms)
        forms->clear();
    std::string joined;
    for (const char* p = text; p && *p; ++p) {
        if (*p != '\r' && *p != '\n') {
            joined.push_back(*p);
            continue;
        }
        LINE_END form = *p == '\n' ? LINE_END::LF : LINE_END::CR;
        if (*p == '\r' && p[1] == '\n') {
            form = LINE_END::CR_LF;
            ++p;
        }
        if (forms)
            forms->push_back(form);
        joined.push_back('\n');
    }
    return FromAnsi(joined);
}

// The reverse of FromAnsiLines: the n-th '\n' gets the n-th recorded form and later ones the typed
// form, so unedited text gives back its bytes.
std::string ToAnsiLines(const QString& text, const LINE_ENDS& forms, LINE_END typed) {
    QString s;
    s.reserve(text.size() + text.count(QLatin1Char('\n')));
    qsizetype line = 0;
    for (QChar ch : text) {
        if (ch == QLatin1Char('\n'))
            s.append(QLatin1String(BytesOf(FormAt(forms, line++, typed))));
        else
            s.append(ch);
    }
    return ToAnsi(s);
}

// The form of the first line end; a text without one, or null, gives CR_LF.
LINE_END LineEndOf(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\n')
            return LINE_END::LF;
        if (*p == '\r')
            return p[1] == '\n' ? LINE_END::CR_LF : LINE_END::CR;
    }
    return LINE_END::CR_LF;
}

// The byte length ToAnsiLines would produce: "ab\ncd" with CR_LF recorded is 6.
qsizetype LengthAsLines(const QString& text, const LINE_ENDS& forms, LINE_END typed) {
    qsizetype line = 0;
    qsizetype length = 0;
    for (QChar ch : text)
        length += ch == QLatin1Char('\n') ? SizeOf(FormAt(forms, line++, typed)) : 1;
    return length;
}

// The longest head whose bytes fit room, never splitting a line end. With "ab\ncd", CR_LF and room
// 3 it gives "ab", since the break would bring the total to 4.
QString HeadAsLines(const QString& text, qsizetype room, const LINE_ENDS& forms, LINE_END typed) {
    qsizetype used = 0;
    qsizetype line = 0;
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        const bool end = text.at(n) == QLatin1Char('\n');
        const qsizetype cost = end ? SizeOf(FormAt(forms, line, typed)) : 1;
        if (used + cost > room)
            break;
        used += cost;
        line += end ? 1 : 0;
    }
    return text.left(n);
}

QString WithLineEnds(QString text) {
    // CR LF is replaced first so each pair becomes one break rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar other :
         {QChar(QLatin1Char('\r')), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(other, QLatin1Char('\n'));
    return text;
}

QString FirstLine(const QString& text) {
    // Only the breaks after the first change their length.
    const QString lines = WithLineEnds(text);
    // indexOf gives -1 without a break, and left(-1) returns the whole text.
    return lines.left(lines.indexOf(QLatin1Char('\n')));
}

QString WrappedToolTip(const QString& tip) {
    // About as wide as a line of a message box; a short sentence stays on one line.
    constexpr qsizetype widest = 72;
    // Short text, text already broken into lines, and rich text are returned unchanged.
    if (tip.size() <= widest || tip.contains(QLatin1Char('\n')) || Qt::mightBeRichText(tip))
        return tip;
    // Lines of about equal length, so that the last is not a word or two on its own.
    const qsizetype lines = (tip.size() + widest - 1) / widest;
    const qsizetype aim = std::min(widest, (tip.size() + lines - 1) / lines + 8);
    QString wrapped;
    qsizetype lineLength = 0;
    // Runs of spaces collapse to one; a word longer than aim gets a line to itself and is not
    // split.
    for (const QString& word : tip.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (lineLength > 0 && lineLength + 1 + word.size() > aim) {
            wrapped.append(QLatin1Char('\n'));
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped.append(QLatin1Char(' '));
            ++lineLength;
        }
        wrapped.append(word);
        lineLength += word.size();
    }
    return wrapped;
}

QString WithoutMnemonics(QString text) {
    // Doubled ampersands are parked as \x01 so that removing the single mnemonic markers leaves
    // them: "Save && &Quit" gives "Save & Quit".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}
