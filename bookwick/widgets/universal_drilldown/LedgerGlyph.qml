import QtQuick
import Velmora.Drilldown

// A glyph of the statement's actions, drawn beside a button's label: `name` is the glyph.
LedgerText {
    property string name
    text: name
    size: 13
    weight: Font.Bold
}
