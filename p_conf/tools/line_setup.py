#!/usr/bin/env python3
"""Writes windows/LINE_SETUP.ui, the line setup window, from the tables below.

The window has about 330 controls in regular grids; writing them by hand invites slips in
names and command codes. Run it after changing a table and commit both files:

    python3 p_conf/tools/line_setup.py

The result is plain Qt Designer XML. Names repeat on purpose (the ring grids of the MSN and
EAZ pages, the two rhythm grids): the program tells them apart by the path of groups above
them, and the .ui is never compiled with uic.
"""

from pathlib import Path
from xml.sax.saxutils import escape

EXTENSIONS = range(21, 29)
ROW_HEIGHT = 26  # every grid row, so that grids side by side line up row by row
CELL_WIDTH = 34  # ring grid columns

# Column heads of the rhythm grids, by column digit. The columns stand for the telephone
# system's rhythm codes 0, 1, 2, 4, 3.
RHYTHM_HEADS = ["Standard", "Rhythm 1", "Rhythm 2", "Rhythm 3", "Rhythm 4"]

# Rows of the MSN page and of the MSN rhythm block: row r is the (r + 1)th MSN.
MSN_ROW_HEADS = [f"MSN {r + 1}" for r in range(10)]
EAZ_ROW_HEADS = [f"EAZ {r}" for r in range(10)]
# The MSN heads of the number fields with an access key on the last digit (MSN 10: on its 0).
# Heads of check box rows get none: a label's key clicks a check box bound to it, so Alt+digit
# would tick the first box of the row.
MSN_ROW_KEYS = [f"MSN &{r + 1}" if r < 9 else "MSN 1&0" for r in range(10)]

# The telephone system keeps the first 10 digits of an MSN; the field keeps what the data
# model holds (20), so that a file keeps what it held.
MSN_DIGITS_SENT = 10

out = []


def w(indent, text):
    out.append(" " * indent + text)


def prop(indent, name, value, kind="string", stdset=True):
    std = "" if stdset else ' stdset="0"'
    if kind == "string":
        value = f"<string>{escape(value)}</string>"
    elif kind == "number":
        value = f"<number>{value}</number>"
    elif kind == "bool":
        value = f"<bool>{'true' if value else 'false'}</bool>"
    elif kind == "enum":
        value = f"<enum>{value}</enum>"
    elif kind == "set":
        value = f"<set>{value}</set>"
    w(indent, f'<property name="{name}"{std}>{value}</property>')


def size_prop(indent, name, width, height):
    w(indent, f'<property name="{name}"><size><width>{width}</width>'
              f'<height>{height}</height></size></property>')


def label(indent, name, text, align=None, width=None, tip=None, buddy=None):
    w(indent, f'<widget class="QLabel" name="{name}">')
    prop(indent + 1, "text", text)
    if buddy:
        w(indent + 1, f'<property name="buddy"><cstring>{buddy}</cstring></property>')
    if align:
        prop(indent + 1, "alignment", align, "set")
    if width:
        size_prop(indent + 1, "minimumSize", width, 0)
    if tip:
        prop(indent + 1, "toolTip", tip)
    w(indent, "</widget>")


def check(indent, name, text=None, command=None, tip=None):
    w(indent, f'<widget class="QCheckBox" name="{name}">')
    if text:
        prop(indent + 1, "text", text)
    if tip:
        prop(indent + 1, "toolTip", tip)
    if command is not None:
        prop(indent + 1, "command", command, "number", stdset=False)
    w(indent, "</widget>")


def grid_begin(indent, name, rows, head_rows=1):
    heights = ",".join([str(ROW_HEIGHT)] * (rows + head_rows))
    w(indent, f'<layout class="QGridLayout" name="{name}" rowminimumheight="{heights}">')
    prop(indent + 1, "horizontalSpacing", 6, "number")
    prop(indent + 1, "verticalSpacing", 4, "number")


def item_begin(indent, row, col, align=None):
    a = f' alignment="{align}"' if align else ""
    w(indent, f'<item row="{row}" column="{col}"{a}>')


def ring_grid(indent, group, layout, title, row_heads, what, all_base):
    """A ring grid: heads 21 to 28, ten rows of eight boxes and an "All" button each."""
    w(indent, f'<widget class="QGroupBox" name="{group}">')
    prop(indent + 1, "title", title)
    grid_begin(indent + 1, layout, 10)
    for c, ext in enumerate(EXTENSIONS, start=1):
        item_begin(indent + 2, 0, c - 1, "Qt::AlignHCenter")
        label(indent + 3, f"lbl{layout}Ext{ext}", str(ext), "Qt::AlignCenter", CELL_WIDTH,
              f"Extension {ext}")
        w(indent + 2, "</item>")
    for r in range(10):
        head = row_heads[r]
        for c in range(1, 9):
            item_begin(indent + 2, r + 1, c - 1, "Qt::AlignHCenter")
            check(indent + 3, f"CHK_MSN_{r}{c}", tip=f"Extension {20 + c} rings for {what} "
                                                      f"{head.split(' ')[1]}")
            w(indent + 2, "</item>")
        item_begin(indent + 2, r + 1, 8)
        w(indent + 3, f'<widget class="QPushButton" name="BTN_ALL{r}">')
        prop(indent + 4, "text", "All")
        prop(indent + 4, "toolTip", f"Tick or clear all extensions of {head}")
        size_prop(indent + 4, "maximumSize", 60, ROW_HEIGHT)
        prop(indent + 4, "focusPolicy", "Qt::TabFocus", "enum")
        prop(indent + 4, "command", all_base + r, "number", stdset=False)
        w(indent + 3, "</widget>")
        w(indent + 2, "</item>")
    w(indent + 1, "</layout>")
    w(indent, "</widget>")


def row_head_group(indent, group, layout, title, head, row_heads, fields=None):
    """Row heads in a group of their own, lined up with the ring grid beside it; on the MSN
    page each row also holds the number field, which its head's access key goes to."""
    w(indent, f'<widget class="QGroupBox" name="{group}">')
    prop(indent + 1, "title", title)
    grid_begin(indent + 1, layout, 10)
    item_begin(indent + 2, 0, 0)
    label(indent + 3, f"lbl{layout}Head", head)
    w(indent + 2, "</item>")
    if fields:
        item_begin(indent + 2, 0, 1)
        label(indent + 3, f"lbl{layout}Number",
              f"Number (the first {MSN_DIGITS_SENT} digits are used)")
        w(indent + 2, "</item>")
    for r in range(10):
        item_begin(indent + 2, r + 1, 0)
        if fields:
            label(indent + 3, f"lbl{layout}Row{r}", MSN_ROW_KEYS[r], buddy=f"{fields}{r}")
        else:
            label(indent + 3, f"lbl{layout}Row{r}", row_heads[r])
        w(indent + 2, "</item>")
        if fields:
            item_begin(indent + 2, r + 1, 1)
            w(indent + 3, f'<widget class="QLineEdit" name="{fields}{r}">')
            prop(indent + 4, "maxLength", 20, "number")
            size_prop(indent + 4, "minimumSize", 190, 0)
            prop(indent + 4, "toolTip",
                 f"Number of {row_heads[r]}: digits, * and #. The telephone system takes its "
                 f"first {MSN_DIGITS_SENT} digits.")
            w(indent + 3, "</widget>")
            w(indent + 2, "</item>")
    w(indent + 1, "</layout>")
    w(indent, "</widget>")


def rhythm_block(indent, block, note_group, title, row_heads, note):
    w(indent, f'<widget class="QGroupBox" name="{block}">')
    prop(indent + 1, "title", title)
    w(indent + 1, f'<layout class="QVBoxLayout" name="layout{block}">')
    w(indent + 2, "<item>")
    w(indent + 3, f'<widget class="QWidget" name="GRP_SOUND">')
    prop(indent + 4, "group", True, "bool", stdset=False)
    grid_begin(indent + 4, f"layoutSound{block}", 10)
    w(indent + 5, '<property name="leftMargin"><number>0</number></property>')
    w(indent + 5, '<property name="rightMargin"><number>0</number></property>')
    for c, head in enumerate(RHYTHM_HEADS):
        item_begin(indent + 5, 0, c + 1, "Qt::AlignHCenter")
        label(indent + 6, f"lbl{block}Rhythm{c}", head, "Qt::AlignCenter")
        w(indent + 5, "</item>")
    for r in range(10):
        item_begin(indent + 5, r + 1, 0)
        label(indent + 6, f"lbl{block}Row{r}", row_heads[r])
        w(indent + 5, "</item>")
        for c in range(5):
            item_begin(indent + 5, r + 1, c + 1, "Qt::AlignHCenter")
            check(indent + 6, f"CHK_SND_{r}{c}",
                  tip=f"{row_heads[r]} rings with {RHYTHM_HEADS[c].lower()}")
            w(indent + 5, "</item>")
    w(indent + 4, "</layout>")
    w(indent + 3, "</widget>")
    w(indent + 2, "</item>")
    w(indent + 2, "<item>")
    w(indent + 3, f'<widget class="QWidget" name="{note_group}">')
    prop(indent + 4, "group", True, "bool", stdset=False)
    w(indent + 4, f'<layout class="QVBoxLayout" name="layout{note_group}">')
    w(indent + 5, '<property name="leftMargin"><number>0</number></property>')
    w(indent + 5, "<item>")
    label(indent + 6, f"lbl{note_group}", note)
    w(indent + 5, "</item>")
    w(indent + 4, "</layout>")
    w(indent + 3, "</widget>")
    w(indent + 2, "</item>")
    w(indent + 1, "</layout>")
    w(indent, "</widget>")


def radio(indent, name, text, command, tip):
    # `text` carries its access key ("&").
    w(indent, f'<widget class="QRadioButton" name="{name}">')
    prop(indent + 1, "text", text)
    prop(indent + 1, "toolTip", tip)
    prop(indent + 1, "command", command, "number", stdset=False)
    w(indent, "</widget>")


def page_begin(indent, name, title, layout="QVBoxLayout"):
    w(indent, f'<widget class="QWidget" name="{name}">')
    w(indent + 1, f'<attribute name="title"><string>{escape(title)}</string></attribute>')
    w(indent + 1, f'<layout class="{layout}" name="layout{name}">')


def page_end(indent, stretch=True):
    if stretch:
        w(indent + 2, "<item>")
        w(indent + 3, f'<spacer name="spacer{len(out)}"><property name="orientation">'
                      "<enum>Qt::Vertical</enum></property></spacer>")
        w(indent + 2, "</item>")
    w(indent + 1, "</layout>")
    w(indent, "</widget>")


def main():
    w(0, '<?xml version="1.0" encoding="UTF-8"?>')
    w(0, "<!-- The ISDN line: protocol and line type, MSNs or EAZ digits with the extensions "
         "that ring for\n     them, direct dial-in and operator extensions, ring rhythms. "
         "Written by tools/line_setup.py. -->")
    w(0, '<ui version="4.0">')
    w(1, "<class>LINE_SETUP</class>")
    w(1, '<widget class="QWidget" name="LINE_SETUP">')
    prop(2, "windowTitle", "ISDN line")
    prop(2, "modalWindow", True, "bool", stdset=False)
    prop(2, "helpContext", "LINE_SETUP", stdset=False)
    w(2, '<layout class="QVBoxLayout" name="layoutRoot">')
    w(3, "<item>")
    w(4, '<widget class="QTabWidget" name="LINE_NOTEBOOK">')
    prop(5, "currentIndex", 0, "number")

    # Page 0: protocol and line type.
    page_begin(5, "PAGE_PROTOCOL", "&Protocol")
    for group, title, radios in [
        ("GRP_PROTOCOL", "ISDN protocol", [
            ("RADIO_1TR6", "1&TR6 (national ISDN, EAZ digits)", 10204,
             "The line uses the German national protocol 1TR6"),
            ("RADIO_EDSS1", "E&uro-ISDN (EDSS1, MSNs)", 10203,
             "The line uses the Euro-ISDN protocol EDSS1")]),
        ("GRP_TYPE", "Line type", [
            ("RADIO_PTMP", "Point-to-mu&ltipoint (several numbers on one bus)", 10206,
             "A multi-device line: calls come in for MSNs or EAZ digits"),
            ("RADIO_PTP", "Point-to-point (&system line with direct dial-in)", 10205,
             "A system line: calls come in with a direct-dial-in extension")]),
    ]:
        w(7, "<item>")
        w(8, f'<widget class="QGroupBox" name="{group}">')
        prop(9, "title", title)
        w(9, f'<layout class="QVBoxLayout" name="layout{group}">')
        for name, text, command, tip in radios:
            w(10, "<item>")
            radio(11, name, text, command, tip)
            w(10, "</item>")
        w(9, "</layout>")
        w(8, "</widget>")
        w(7, "</item>")
    w(7, "<item>")
    label(8, "lblPages",
          "Pages offered: MSN with Euro-ISDN and point-to-multipoint, EAZ with 1TR6 and "
          "point-to-multipoint,\ndirect dial-in with point-to-point, ring rhythms with "
          "point-to-multipoint; the others are greyed.\nSettings that do not apply to the "
          "protocol and line type chosen are cleared when you choose OK.")
    w(7, "</item>")
    page_end(5)

    # Page 1: MSNs.
    page_begin(5, "PAGE_MSN", "&MSN")
    w(7, "<item>")
    w(8, '<widget class="QGroupBox" name="MSN_GROUP">')
    prop(9, "title", "Multiple subscriber numbers (Euro-ISDN, point-to-multipoint)")
    w(9, '<layout class="QVBoxLayout" name="layoutMsnGroup">')
    w(10, "<item>")
    w(11, '<widget class="QWidget" name="FIELD_4194">')
    prop(12, "group", True, "bool", stdset=False)
    w(12, '<layout class="QVBoxLayout" name="layoutMsnDef">')
    w(13, '<property name="leftMargin"><number>0</number></property>')
    w(13, "<item>")
    label(14, "lblMsnDef", "Type each MSN without area code and tick the extensions that "
                           "ring when it is called. The telephone system takes the first "
                           f"{MSN_DIGITS_SENT} digits of each MSN.\nAll fills a row; "
                           "pressed again, it clears the row.")
    w(13, "</item>")
    w(12, "</layout>")
    w(11, "</widget>")
    w(10, "</item>")
    w(10, "<item>")
    w(11, '<layout class="QHBoxLayout" name="layoutMsnGrids">')
    w(12, "<item>")
    row_head_group(13, "GRP_NUMBER", "layoutMsnNumber", "Numbers", "MSN", MSN_ROW_HEADS,
                   fields="FLD_MSN")
    w(12, "</item>")
    w(12, "<item>")
    ring_grid(13, "GRP_RING", "layoutMsnRing", "Extensions that ring", MSN_ROW_HEADS, "MSN",
              10180)
    w(12, "</item>")
    w(12, "<item>")
    w(13, '<spacer name="spacerMsnRight"><property name="orientation">'
          "<enum>Qt::Horizontal</enum></property></spacer>")
    w(12, "</item>")
    w(11, "</layout>")
    w(10, "</item>")
    w(9, "</layout>")
    w(8, "</widget>")
    w(7, "</item>")
    page_end(5)

    # Page 2: EAZ digits.
    page_begin(5, "PAGE_EAZ", "&EAZ")
    w(7, "<item>")
    w(8, '<widget class="QGroupBox" name="EAZ_GROUP">')
    prop(9, "title", "Terminal selection digits (1TR6, point-to-multipoint)")
    w(9, '<layout class="QVBoxLayout" name="layoutEazGroup">')
    w(10, "<item>")
    label(11, "lblEazDef", "Tick the extensions that ring when a call comes in for an EAZ "
                           "digit. All fills a row; pressed again, it clears the row.")
    w(10, "</item>")
    w(10, "<item>")
    w(11, '<layout class="QHBoxLayout" name="layoutEazGrids">')
    w(12, "<item>")
    row_head_group(13, "FIELD_4099", "layoutEazNumber", "Digits", "EAZ", EAZ_ROW_HEADS)
    w(12, "</item>")
    w(12, "<item>")
    ring_grid(13, "FIELD_4096", "layoutEazRing", "Extensions that ring", EAZ_ROW_HEADS, "EAZ",
              10190)
    w(12, "</item>")
    w(12, "<item>")
    w(13, '<spacer name="spacerEazRight"><property name="orientation">'
          "<enum>Qt::Horizontal</enum></property></spacer>")
    w(12, "</item>")
    w(11, "</layout>")
    w(10, "</item>")
    w(9, "</layout>")
    w(8, "</widget>")
    w(7, "</item>")
    page_end(5)

    # Page 3: direct dial-in and operator extensions.
    page_begin(5, "PAGE_DDI", "&Direct dial-in")
    w(7, "<item>")
    w(8, '<widget class="QGroupBox" name="GRP_DDIBASE">')
    prop(9, "title", "Direct dial-in (point-to-point)")
    w(9, '<layout class="QHBoxLayout" name="layoutDdi">')
    w(10, "<item>")
    label(11, "lblDdi", "&Number of the line (up to 20 digits):", buddy="FLD_DDINUMBER")
    w(10, "</item>")
    w(10, "<item>")
    w(11, '<widget class="QLineEdit" name="FLD_DDINUMBER">')
    prop(12, "maxLength", 20, "number")
    size_prop(12, "minimumSize", 190, 0)
    prop(12, "toolTip", "The line's number without extension digits: digits, * and #")
    w(11, "</widget>")
    w(10, "</item>")
    w(10, "<item>")
    w(11, '<spacer name="spacerDdi"><property name="orientation">'
          "<enum>Qt::Horizontal</enum></property></spacer>")
    w(10, "</item>")
    w(9, "</layout>")
    w(8, "</widget>")
    w(7, "</item>")
    w(7, "<item>")
    w(8, '<widget class="QGroupBox" name="GRP_OPERATOR">')
    prop(9, "title", "Operator extensions (at most two): they ring for calls to the line's "
                     "own number")
    w(9, '<layout class="QHBoxLayout" name="layoutOperator">')
    for n, ext in enumerate(EXTENSIONS, start=1):
        w(10, "<item>")
        check(11, f"CHK_OPER_{n}", text=f"2&{n}", tip=f"Extension {ext} is an operator")
        w(10, "</item>")
    w(10, "<item>")
    w(11, '<spacer name="spacerOperator"><property name="orientation">'
          "<enum>Qt::Horizontal</enum></property></spacer>")
    w(10, "</item>")
    w(9, "</layout>")
    w(8, "</widget>")
    w(7, "</item>")
    page_end(5)

    # Page 4: ring rhythms, one block per numbering plan.
    page_begin(5, "SOUND_PAGE", "&Ring rhythms", "QHBoxLayout")
    w(7, "<item alignment=\"Qt::AlignTop\">")
    rhythm_block(8, "FIELD_4268", "FIELD_4269", "Ring rhythm per EAZ (1TR6)", EAZ_ROW_HEADS,
                 "One rhythm per EAZ.")
    w(7, "</item>")
    w(7, "<item alignment=\"Qt::AlignTop\">")
    rhythm_block(8, "FIELD_4099", "FIELD_4100", "Ring rhythm per MSN (Euro-ISDN)",
                 MSN_ROW_HEADS, "One rhythm per MSN.")
    w(7, "</item>")
    w(6, "</layout>")
    w(5, "</widget>")

    w(4, "</widget>")
    w(3, "</item>")
    w(3, "<item>")
    w(4, '<layout class="QHBoxLayout" name="layoutButtons">')
    w(5, "<item>")
    w(6, '<spacer name="spacerButtons"><property name="orientation">'
         "<enum>Qt::Horizontal</enum></property></spacer>")
    w(5, "</item>")
    for name, text, command, std in [("BTN_OK", "&OK", "10024", False),
                                     ("BTN_CANCEL", "&Cancel", "S_CLOSE", True),
                                     ("BTN_HELP", "&Help", "10000", False)]:
        w(5, "<item>")
        w(6, f'<widget class="QPushButton" name="{name}">')
        prop(7, "text", text)
        if name == "BTN_OK":  # Enter in a number field presses it
            prop(7, "okButton", True, "bool", stdset=False)
        if std:
            prop(7, "command", command, stdset=False)
        else:
            prop(7, "command", command, "number", stdset=False)
        w(6, "</widget>")
        w(5, "</item>")
    w(4, "</layout>")
    w(3, "</item>")
    w(2, "</layout>")
    w(1, "</widget>")
    w(0, "</ui>")

    target = Path(__file__).resolve().parent.parent / "windows" / "LINE_SETUP.ui"
    target.write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
