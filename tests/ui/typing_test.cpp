// Fields that limit what the user types: typing and pasting are held to the field's characters,
// text the program sets is not, and such text can still be edited around.
#include "fixture.h"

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
