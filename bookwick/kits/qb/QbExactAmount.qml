import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// An exact money text (₹12,34,567.89): a final point with two paise digits is drawn at 0.7 of the size.
//   text; align (Text.AlignLeft); prominent (the figure style, else the plain exact style); style (an
//   OnbViewStyle that replaces both); wrap (a long amount may break after its commas).
Item {
    id: root
    property string text
    property int align: Text.AlignLeft
    property bool prominent: false
    property var style: null
    property bool wrap: false
    readonly property var effectiveStyle: style ? style
                                                : prominent ? AppTypography.reportMetric(AppTypography.context)
                                                            : AppTypography.reportExact(AppTypography.context)
    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    // Rich text only for the markup QbKit builds, in which the amount itself is escaped.
    Text {
        id: label
        objectName: "qbExactText"
        width: root.width
        textFormat: Text.RichText
        text: QbKit.exactMarkup(root.text, root.wrap, root.effectiveStyle.font.pixelSize)
        font: root.effectiveStyle.font
        color: root.effectiveStyle.color
        lineHeight: root.effectiveStyle.lineHeight
        horizontalAlignment: root.align
        wrapMode: Text.Wrap
    }
}
