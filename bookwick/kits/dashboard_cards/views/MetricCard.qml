pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// A headline figure's tile, always DashKit.metricCardHeight high whatever its texts: the label (two lines
// at most) with an information icon and a chevron, the icon tile with the figure and its unit, and the
// basis line. Failed shows "—", not available "NA", neither with a unit.
//   iconSvg; iconBackground; label; value; unit; tapAction (a function, or null: the tile does not react);
//   metricMeta (a definition map, or null); periodStart, periodEnd; failed; infoText; notAvailable;
//   basisText (replaces the written basis line).
Item {
    id: card
    objectName: "metric-card"
    property string iconSvg: ""
    property color iconBackground: AppColors.iconBgBlue
    property string label: ""
    property string value: ""
    property string unit: ""
    property var tapAction: null
    property var metricMeta: null
    property string periodStart: ""
    property string periodEnd: ""
    property bool failed: false
    property string infoText: ""
    property bool notAvailable: false
    property string basisText: ""

    readonly property real textScale: AppTypography.scale
    readonly property real labelLine: DashKit.metricLabelLine(textScale)
    readonly property real basisLineHeight: DashKit.metricBasisLine(textScale)
    readonly property dashMetricFigure figure: DashKit.metricFigure(failed, notAvailable, value, unit)
    readonly property string basis: DashKit.metricBasis(metricMeta, periodStart, periodEnd, failed, basisText)
    readonly property bool tappable: typeof tapAction === "function"

    implicitWidth: 170
    implicitHeight: DashKit.metricCardHeight(textScale)
    height: implicitHeight
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: label + ", " + (figure.kind === DashKit.FigureNotAvailable ? "Data not available"
                                     : figure.text + (figure.unit !== "" ? " " + figure.unit : ""))
                     + (basis !== "" ? ", " + basis : "")

    Repeater {
        model: AppShadows.card
        Rectangle {
            required property color shadowColor
            required property real offsetY
            required property real blur
            x: -blur / 4
            y: offsetY
            width: card.width + blur / 2
            height: card.height
            radius: 14 + blur / 4
            color: shadowColor
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: AppColors.card
        border.width: AppShadows.cardBorder.width
        border.color: AppShadows.cardBorder.color
    }
    VTapArea {
        objectName: "metric-card-tap"
        enabled: card.tappable
        radius: 14
        Accessible.ignored: true
        onTapped: card.tapAction()
    }

    Item {
        id: labelArea
        objectName: "metric-card-label-area"
        x: 14
        y: 14
        width: card.width - 28
        height: 2 * card.labelLine
        clip: true
        VText {
            id: labelText
            objectName: "metric-card-label"
            width: labelArea.width - (info.visible ? 6 + info.width : 0) - (chevron.visible ? 6 + chevron.width : 0)
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: card.label
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(12 * card.textScale))
            font.weight: AppTypography.cardLabel.font.weight
            font.letterSpacing: 0.2
            color: AppTypography.cardLabel.color
            lineHeightMode: Text.FixedHeight
            lineHeight: card.labelLine
        }
        Item {
            id: info
            objectName: "metric-card-info"
            visible: card.infoText !== ""
            x: labelText.width + 6
            width: 18
            height: card.labelLine
            SvgIconView {
                anchors.centerIn: parent
                width: 18
                height: 18
                svg: DashKit.icon("info", AppColors.gstMutedText)
            }
            VTapArea {
                Accessible.name: "About this figure"
                onTapped: (alertView.createObject(card, { title: card.label, message: card.infoText, buttonLabel: "OK" }) as DashAlert).open()
            }
        }
        Item {
            id: chevron
            objectName: "metric-card-chevron"
            visible: card.tappable
            x: labelArea.width - width
            width: 18
            height: card.labelLine
            SvgIconView {
                anchors.centerIn: parent
                width: 18
                height: 18
                svg: DashKit.icon("chevronRight", AppColors.gstMutedText)
            }
        }
    }

    Item {
        id: valueRow
        objectName: "metric-card-value-row"
        x: 14
        y: labelArea.y + labelArea.height + 12
        width: card.width - 28
        height: DashKit.metricValueRow(card.textScale)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            radius: 10
            color: card.iconBackground
            SvgIconView {
                anchors.centerIn: parent
                width: 18
                height: 18
                svg: card.iconSvg
            }
        }
        Item {
            id: fitBox
            x: 44
            width: valueRow.width - 44
            height: valueRow.height
            readonly property real fit: line.width > 0 ? Math.min(1, width / line.width) : 1
            Item {
                id: line
                objectName: "metric-card-figure-line"
                anchors.verticalCenter: parent.verticalCenter
                width: card.figure.kind === DashKit.FigureNotAvailable ? na.implicitWidth
                       : figureText.implicitWidth + (unitText.visible ? 4 + unitText.implicitWidth : 0)
                height: card.figure.kind === DashKit.FigureNotAvailable ? na.implicitHeight : figureText.implicitHeight
                scale: fitBox.fit
                transformOrigin: Item.Left
                DataNaText {
                    id: na
                    objectName: "metric-card-na"
                    visible: card.figure.kind === DashKit.FigureNotAvailable
                    font: AppTypography.cardValue.font
                    lineHeight: 1.3
                    color: AppColors.gstMutedText
                    hideFromReader: true
                }
                VText {
                    id: figureText
                    objectName: "metric-card-figure"
                    visible: card.figure.kind !== DashKit.FigureNotAvailable
                    text: card.figure.text
                    font: AppTypography.cardValue.font
                    lineHeight: 1.3
                    color: card.figure.kind === DashKit.FigureFailed ? AppColors.gstMutedText : AppTypography.cardValue.color
                }
                VText {
                    id: unitText
                    objectName: "metric-card-unit"
                    visible: card.figure.kind === DashKit.FigureValue && card.figure.unit !== ""
                    x: figureText.implicitWidth + 4
                    anchors.baseline: figureText.baseline
                    text: card.figure.unit
                    font: AppTypography.cardUnit.font
                    color: AppTypography.cardUnit.color
                }
            }
        }
    }

    Item {
        id: basisArea
        objectName: "metric-card-basis-area"
        x: 14
        y: valueRow.y + valueRow.height + 12
        width: card.width - 28
        height: 2 * card.basisLineHeight
        clip: true
        VText {
            objectName: "metric-card-basis"
            visible: card.basis !== ""
            width: basisArea.width
            height: basisArea.height
            wrapMode: Text.WordWrap
            // Never cut: a basis longer than its two lines at a large text size draws smaller, down to the
            // normal size, where two lines hold it.
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
            text: TextKeep.together(card.basis)
            color: AppColors.gstMutedText
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(10 * card.textScale))
            font.weight: Font.Medium
            lineHeightMode: Text.FixedHeight
            lineHeight: card.basisLineHeight
        }
    }

    Component {
        id: alertView
        DashAlert {}
    }
}
