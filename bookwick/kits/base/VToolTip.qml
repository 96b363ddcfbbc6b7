import QtQuick
import QtQuick.Controls

// The house tooltip. The style's own tooltip draws its text with a format that guesses rich text, so a
// company id or a portal's message holding markup would be rendered and its images fetched: this one's
// text is always plain. Declare it inside the item it describes:
//   VToolTip { text: "Close"; visible: hover.hovered; delay: 500 }
ToolTip {
    id: tip
    contentItem: Text {
        objectName: "vToolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
