import QtQuick
import Velmora
import Velmora.Report

// An exact amount in the hero style: the paise after the point drawn at 0.7 of the size, and a break
// allowed after each grouping comma so that a long amount wraps there.
//   amount (its text), name: the objectName that carries the whole text.
Item {
    id: root
    property string amount
    property string name: ""
    readonly property var style: OnbPalette.reportHero(OnbPalette.context, 34)
    readonly property int point: /\.\d\d$/.test(amount) ? amount.length - 3 : -1
    readonly property string whole: point >= 0 ? amount.substring(0, point) : amount
    readonly property string paise: point >= 0 ? amount.substring(point) : ""
    width: parent ? parent.width : implicitWidth
    implicitHeight: main.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: amount

    FontMetrics { id: mainMetrics; font: main.font }
    FontMetrics { id: smallMetrics; font: small.font }

    VText {
        id: main
        objectName: root.name
        property string fullText: root.amount
        width: Math.min(implicitWidth, Math.max(0, root.width - small.implicitWidth))
        wrapMode: Text.Wrap
        text: root.whole.replace(/,/g, ",\u200B")
        font: root.style.font
        color: root.style.color
    }
    VText {
        id: small
        x: Math.min(main.contentWidth, root.width - implicitWidth)
        // On the baseline of the main text's last line.
        y: main.height - mainMetrics.descent - smallMetrics.ascent
        text: root.paise
        font.family: main.font.family
        font.weight: main.font.weight
        font.pixelSize: Math.round(main.font.pixelSize * 0.7)
        color: root.style.color
    }
}
