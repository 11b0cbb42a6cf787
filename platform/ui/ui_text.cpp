// Windows-1252 <-> Unicode. The program keeps one byte per character, as its files do.
#include "ui/ui_private.h"

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes.
const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                           0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QChar Decode(unsigned char c) {
    if (c >= 0x80 && c < 0xA0 && high[c - 0x80])
        return QChar(high[c - 0x80]);
    return QChar(c); // Latin-1 range and the unassigned bytes map to themselves
}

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
        if (ch.isHighSurrogate() && i + 1 < text.size()) {
            ++i; // one character outside the code page
            out.push_back('?');
            continue;
        }
        out.push_back(Encode(ch));
    }
    return out;
}

QString FromAnsiLines(const char* text) {
    QString s = FromAnsi(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

std::string ToAnsiLines(const QString& text, const std::string& lineEnd) {
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\n'), QString::fromLatin1(lineEnd.c_str()));
    return ToAnsi(s);
}

std::string LineEndOf(const char* text) {
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\n')
            return "\n";
        if (*p == '\r')
            return p[1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}

qsizetype LengthAsLines(const QString& text, qsizetype lineEnd) {
    return text.size() + text.count(QLatin1Char('\n')) * (lineEnd - 1);
}

QString HeadAsLines(const QString& text, qsizetype room, qsizetype lineEnd) {
    qsizetype used = 0;
    qsizetype n = 0;
    for (; n < text.size(); ++n) {
        const qsizetype cost = text.at(n) == QLatin1Char('\n') ? lineEnd : 1;
        if (used + cost > room)
            break;
        used += cost;
    }
    return text.left(n);
}

QString WithoutMnemonics(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}
