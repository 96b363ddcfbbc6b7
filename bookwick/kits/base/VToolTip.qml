import QtQuick
import QtQuick.Controls
import Velmora

// The house tooltip. The style's own tooltip draws its text with a format that guesses rich text, so a
// company id or a portal's message holding markup would be rendered and its images fetched: this one's
// text is always plain. Its ground and ink are the theme's raised surface and primary text, not the style
// palette's (whose tooltip colours fall below 4.5:1 in one theme or the other). Declare it inside the item
// it describes:
//   VToolTip { text: "Close"; visible: hover.hovered; delay: 500 }
ToolTip {
    id: tip
    contentItem: Text {
        objectName: "vToolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: AppColors.text
    }
    background: Rectangle {
        objectName: "vToolTipGround"
        color: AppColors.raisedSurface
        border.width: 1
        border.color: AppColors.raisedBorder
        radius: 6
    }
}
