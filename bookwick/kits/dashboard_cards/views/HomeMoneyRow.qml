import QtQuick
import Velmora
import Velmora.DashboardCards

// A home money list row: an optional leading view, the title over an optional subtitle, an optional value
// column (at most 42 % of the row, amounts may break after a comma) and always a chevron at the end.
// Screen readers hear the values without the inserted breaks.
Item {
    id: row
    objectName: "home-money-row"
    width: parent ? parent.width : implicitWidth
    property string title: ""
    property Item leading: null
    property string subtitle: ""
    property var value: undefined
    property var secondValue: undefined
    property var valueColor: undefined
    property real valueFontSize: 14
    property real chevronSize: 18
    property real padding: 10
    property real gap: 12
    property int maxTitleLines: 2
    property var tapAction: null
    readonly property bool hasValue: value !== undefined && value !== null
    implicitWidth: 320
    implicitHeight: Math.max(leading ? leading.height : 0, texts.implicitHeight, hasValue ? values.implicitHeight : 0, chevronSize)
                    + 2 * padding
    onLeadingChanged: if (leading) { leading.parent = row; leading.x = Qt.binding(() => row.padding);
                                     leading.y = Qt.binding(() => (row.height - leading.height) / 2) }

    Column {
        id: texts
        objectName: "home-money-row-texts"
        x: row.padding + (row.leading ? row.leading.width + row.gap : 0)
        width: Math.max(0, (row.hasValue ? values.x - row.gap : chevron.x - row.gap) - x)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        VText {
            objectName: "home-money-row-title"
            width: parent.width
            maximumLineCount: row.maxTitleLines
            elide: Text.ElideRight
            wrapMode: Text.WordWrap
            text: row.title
            color: AppColors.ink
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(13 * AppTypography.scale))
            font.weight: Font.Medium
        }
        VText {
            objectName: "home-money-row-subtitle"
            visible: row.subtitle !== ""
            width: parent.width
            maximumLineCount: 2
            elide: Text.ElideRight
            wrapMode: Text.WordWrap
            text: row.subtitle
            color: AppColors.gstMutedText
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
        }
    }
    Column {
        id: values
        objectName: "home-money-row-values"
        visible: row.hasValue
        readonly property real cap: row.width * 0.42
        width: Math.min(cap, Math.max(valueText.implicitWidth, second.visible ? second.implicitWidth : 0))
        x: chevron.x - row.gap - width
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        VText {
            id: valueText
            objectName: "home-money-row-value"
            width: parent.width
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            text: row.hasValue ? HomeMoney.wrappable(String(row.value)) : ""
            Accessible.name: row.hasValue ? String(row.value) : ""
            color: row.valueColor !== undefined ? row.valueColor : AppColors.ink
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(row.valueFontSize * AppTypography.scale))
            font.weight: Font.Bold
        }
        VText {
            id: second
            objectName: "home-money-row-second"
            visible: row.secondValue !== undefined && row.secondValue !== null
            width: parent.width
            horizontalAlignment: Text.AlignRight
            wrapMode: Text.Wrap
            text: visible ? HomeMoney.wrappable(String(row.secondValue)) : ""
            Accessible.name: visible ? String(row.secondValue) : ""
            color: AppColors.gstMutedText
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
        }
    }
    SvgIconView {
        id: chevron
        objectName: "home-money-row-chevron"
        x: row.width - row.padding - width
        anchors.verticalCenter: parent.verticalCenter
        width: row.chevronSize
        height: row.chevronSize
        svg: DashKit.icon("chevronRight", AppColors.gstMutedText)
    }
    VTapArea {
        visible: typeof row.tapAction === "function"
        Accessible.name: row.title
        onTapped: row.tapAction()
    }
}
