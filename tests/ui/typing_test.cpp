// Fields that limit what the user types: typing and pasting are held to the field's characters,
// text the program sets is not, and such text can still be edited around.
#include "fixture.h"
#include "ui/ui_private.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {
struct Typing : UiTest {
    UIW_WINDOW* window = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        window = new UIW_WINDOW("TYPING");
        UI_WINDOW_OBJECT::windowManager->Add(window);
    }
    UIW_STRING* Field(const char* name) { return window->Get<UIW_STRING>(name); }
    QLineEdit* Line(const char* name) { return static_cast<QLineEdit*>(Field(name)->Widget()); }
};

TEST_F(Typing, OnlyTheFieldsCharactersCanBeTyped) {
    ASSERT_NE(Line("PIN")->validator(), nullptr);
    QTest::keyClicks(Line("PIN"), "1a:2;*#3 4");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1234");
    QTest::keyClicks(Line("PLAIN"), "1a:2");
    EXPECT_STREQ(Field("PLAIN")->DataGet(), "1a:2"); // a field without the property takes all
}

TEST_F(Typing, TextSetByTheProgramIsKeptAndCanBeEditedAround) {
    Field("PIN")->DataSet("1:;2");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;2");
    QLineEdit* pin = Line("PIN");
    pin->setCursorPosition(4);
    QTest::keyClick(pin, Qt::Key_Backspace);
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;");
    QTest::keyClicks(pin, "x7");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;7");
    // Typing over a selected ":" with a digit replaces it; with a letter it changes nothing.
    pin->setSelection(1, 1);
    QTest::keyClicks(pin, "b");
    EXPECT_STREQ(Field("PIN")->DataGet(), "1:;7");
    pin->setSelection(1, 1);
    QTest::keyClicks(pin, "5");
    EXPECT_STREQ(Field("PIN")->DataGet(), "15;7");
}

TEST_F(Typing, PastedTextIsHeldToTheFieldsCharacters) {
    QLineEdit* pin = Line("PIN");
    QApplication::clipboard()->setText(QStringLiteral("12#4"));
    pin->paste();
    EXPECT_STREQ(Field("PIN")->DataGet(), "");
    QApplication::clipboard()->setText(QStringLiteral("1234"));
    pin->paste();
    EXPECT_STREQ(Field("PIN")->DataGet(), "1234");
}

// A field with a form: what would break it is refused where it is typed or pasted, the rest of
// the text stays; deleting is always possible, and the program's text is not held to the form.
TEST_F(Typing, TypingKeepsTheFieldsForm) {
    QLineEdit* amount = Line("AMOUNT");
    QTest::keyClicks(amount, "1a2,3.45678");
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12,34");
    amount->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("1.2.3"));
    amount->paste();
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12,34");
    QApplication::clipboard()->setText(QStringLiteral("7.5"));
    amount->paste();
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "7.5");

    Field("AMOUNT")->DataSet("12345.678");
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12345.678");
    amount->setCursorPosition(9);
    QTest::keyClick(amount, Qt::Key_Backspace);
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12345.67");
    QTest::keyClicks(amount, "9");
    EXPECT_STREQ(Field("AMOUNT")->DataGet(), "12345.67");
}
} // namespace

namespace {
// Every line break that can come from outside is one line end; a long tool tip is shown in
// lines of ordinary width, a short one as it is.
TEST(LineEnds, EveryLineBreakFromOutsideIsOneLineEnd) {
    const QString text = QStringLiteral("a\r\nb\rc\nd") + QChar(QChar::LineSeparator) + "e" +
                         QChar(QChar::ParagraphSeparator) + "f\r\r\n";
    EXPECT_EQ(WithLineEnds(text), QStringLiteral("a\nb\nc\nd\ne\nf\n\n"));
}

TEST(ToolTips, LongOnesAreShownInLinesOfOrdinaryWidth) {
    const QString notes = QStringLiteral(
        "Notes on the extension, up to 256 characters. Each line end counts as the characters it "
        "is stored as: one or two. A new line typed here counts as the notes' first line end "
        "does; in notes without one, as two.");
    const QString wrapped = WrappedToolTip(notes);
    const QStringList lines = wrapped.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 3);
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), 72) << line.toStdString();
        EXPECT_GE(line.size(), 50) << line.toStdString(); // none left with a word or two
    }
    EXPECT_EQ(QString(wrapped).replace(QLatin1Char('\n'), QLatin1Char(' ')), notes);
    for (const QString& kept : {QStringLiteral("A short sentence stays on its line."),
                                QStringLiteral("Two lines\nthe author broke %1").arg(notes),
                                QStringLiteral("<b>Rich</b> text %1").arg(notes)})
        EXPECT_EQ(WrappedToolTip(kept), kept);
}

// A text's line ends are read, counted and written back each in its own form.
TEST(LineEnds, MixedFormsAreCountedAndWrittenAsTheyAre) {
    const char* text = "a\r\nb\nc\rd\r\r\n";
    LINE_ENDS forms;
    const QString shown = FromAnsiLines(text, &forms);
    EXPECT_EQ(shown, QStringLiteral("a\nb\nc\nd\n\n"));
    EXPECT_EQ(forms, (LINE_ENDS{LINE_END::CR_LF, LINE_END::LF, LINE_END::CR, LINE_END::CR,
                                LINE_END::CR_LF}));
    EXPECT_EQ(ToAnsiLines(shown, forms, LINE_END::LF), text);
    EXPECT_EQ(LengthAsLines(shown, forms, LINE_END::LF), 11);
    EXPECT_EQ(HeadAsLines(shown, 2, forms, LINE_END::LF), QStringLiteral("a"));
    EXPECT_EQ(HeadAsLines(shown, 5, forms, LINE_END::LF), QStringLiteral("a\nb\n"));
    EXPECT_EQ(ToAnsiLines(shown + QStringLiteral("\ne"), forms, LINE_END::LF),
              std::string(text) + "\ne");
    EXPECT_EQ(LineEndOf("x\ry\r\n"), LINE_END::CR);
    EXPECT_EQ(LineEndOf("xy"), LINE_END::CR_LF);
}
} // namespace
