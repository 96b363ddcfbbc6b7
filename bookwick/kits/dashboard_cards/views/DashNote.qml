import QtQuick
import Velmora
import Velmora.DashboardCards

// A tinted note with the pie-chart outline icon; its text wraps.
//   text; tone: 0 neutral, 1 good, 2 warn, 3 bad.
Rectangle {
    id: note
    objectName: "dash-note"
    property string text: ""
    property int tone: 0
    implicitWidth: 320
    implicitHeight: Math.max(14, label.implicitHeight) + 16
    radius: 10
    color: DashKit.toneBg(tone, DashKit.dark)
    SvgIconView {
        x: 10
        y: 8 + Math.max(0, (Math.min(label.implicitHeight, label.font.pixelSize * 1.3) - 14) / 2)
        width: 14
        height: 14
        svg: DashKit.icon("pie", DashKit.toneFg(note.tone, DashKit.dark))
    }
    VText {
        id: label
        objectName: "dash-note-text"
        x: 32
        y: 8
        width: Math.max(0, note.width - 42)
        wrapMode: Text.WordWrap
        text: note.text
        color: DashKit.toneFg(note.tone, DashKit.dark)
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
        font.weight: Font.Medium
        lineHeight: 1.3
    }
}
