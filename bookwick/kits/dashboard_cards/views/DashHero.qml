import QtQuick
import Velmora
import Velmora.DashboardCards

// A card's headline figure: the icon tile, then the figure with its unit on one line (shrunk, never
// wrapped, to fit) and the basis line under it. Not available: "NA" in grey and no unit.
//   money: a compact rupee text such as "₹12.34 L"; iconSvg; iconBackground; basis; notAvailable.
Item {
    id: hero
    objectName: "dash-hero"
    property string money: ""
    property string iconSvg: ""
    property color iconBackground: AppColors.iconBgBlue
    property string basis: ""
    property bool notAvailable: false
    readonly property var line: DashKit.heroLine(money, notAvailable)
    implicitWidth: 320
    implicitHeight: Math.max(34, column.height)

    Rectangle {
        objectName: "dash-hero-tile"
        width: 34
        height: 34
        radius: 10
        color: hero.iconBackground
        SvgIconView {
            anchors.centerIn: parent
            width: 18
            height: 18
            svg: hero.iconSvg
        }
    }

    Column {
        id: column
        x: 44
        width: Math.max(0, hero.width - 44)
        spacing: 1
        Item {
            id: first
            readonly property real fit: figureRow.width > 0 ? Math.min(1, column.width / figureRow.width) : 1
            width: column.width
            height: figureRow.height * fit
            Item {
                id: figureRow
                objectName: "dash-hero-line"
                width: hero.line.notAvailable ? na.implicitWidth
                       : figure.implicitWidth + (unit.visible ? 4 + unit.implicitWidth : 0)
                height: hero.line.notAvailable ? na.implicitHeight : figure.implicitHeight
                scale: first.fit
                transformOrigin: Item.TopLeft
                DataNaText {
                    id: na
                    objectName: "dash-hero-na"
                    visible: hero.line.notAvailable
                    font: AppTypography.cardValue.font
                    lineHeight: 1.2
                    color: AppColors.gstMutedText
                }
                VText {
                    id: figure
                    objectName: "dash-hero-figure"
                    visible: !hero.line.notAvailable
                    text: hero.line.figure
                    font: AppTypography.cardValue.font
                    lineHeight: 1.2
                    color: AppTypography.cardValue.color
                }
                VText {
                    id: unit
                    objectName: "dash-hero-unit"
                    visible: !hero.line.notAvailable && hero.line.unit !== ""
                    x: figure.implicitWidth + 4
                    anchors.baseline: figure.baseline
                    text: hero.line.unit
                    font: AppTypography.cardUnit.font
                    color: AppTypography.cardUnit.color
                }
            }
        }
        VText {
            objectName: "dash-hero-basis"
            visible: text !== ""
            width: column.width
            wrapMode: Text.WordWrap
            text: hero.basis
            color: AppColors.gstMutedText
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(10 * AppTypography.scale))
            font.weight: Font.Medium
            lineHeight: 1.3
        }
    }
}
