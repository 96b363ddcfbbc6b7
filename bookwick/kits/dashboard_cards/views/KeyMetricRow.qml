import QtQuick
import Velmora
import Velmora.DashboardCards

// One key metric: an optional icon tile, the title over an optional subtitle, the value with an optional
// trend badge on the right and, when it can be tapped, a chevron; an optional divider under it, inset 68.
Item {
    id: row
    objectName: "key-metric-row"
    width: parent ? parent.width : implicitWidth
    property string iconSvg: ""
    property color iconBackground: "transparent"
    property string title: ""
    property string value: ""
    property string subtitle: ""
    property string trendText: ""
    property bool trendPositive: false
    property bool divider: false
    property var subtitleColor: undefined
    property real valueFontSize: 15
    property var tapAction: null
    readonly property bool tappable: typeof tapAction === "function"
    implicitWidth: 360
    implicitHeight: content.height + 24 + (divider ? 1 : 0)

    Item {
        id: content
        x: 20
        y: 12
        width: row.width - 40
        height: Math.max(icon.visible ? 36 : 0, texts.implicitHeight, values.implicitHeight)

        Rectangle {
            id: icon
            objectName: "key-metric-icon"
            visible: row.iconSvg !== ""
            width: visible ? 36 : 0
            height: 36
            anchors.verticalCenter: parent.verticalCenter
            radius: 10
            color: row.iconBackground
            SvgIconView { anchors.centerIn: parent; width: 18; height: 18; svg: row.iconSvg }
        }
        Column {
            id: texts
            x: icon.visible ? 48 : 0
            width: Math.max(0, values.x - x - 8)
            anchors.verticalCenter: parent.verticalCenter
            VText {
                objectName: "key-metric-title"
                width: parent.width
                wrapMode: Text.WordWrap
                text: row.title
                color: AppColors.ink
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(13 * AppTypography.scale))
                font.weight: Font.Medium
            }
            VText {
                objectName: "key-metric-subtitle"
                visible: row.subtitle !== ""
                width: parent.width
                wrapMode: Text.WordWrap
                text: row.subtitle
                color: row.subtitleColor !== undefined ? row.subtitleColor : AppColors.gstMutedText
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
            }
        }
        Column {
            id: values
            x: chevron.x - (chevron.visible ? 6 : 0) - width
            width: Math.max(valueText.implicitWidth, badge.visible ? badge.implicitWidth : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VText {
                id: valueText
                objectName: "key-metric-value"
                anchors.right: parent.right
                text: row.value
                color: AppColors.ink
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(row.valueFontSize * AppTypography.scale))
                font.weight: Font.Bold
            }
            TrendBadge {
                id: badge
                visible: row.trendText !== ""
                anchors.right: parent.right
                text: row.trendText
                positive: row.trendPositive
            }
        }
        SvgIconView {
            id: chevron
            objectName: "key-metric-chevron"
            visible: row.tappable
            x: content.width - width
            width: visible ? 18 : 0
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            svg: DashKit.icon("chevronRight", AppColors.gstMutedText)
        }
    }
    Rectangle {
        objectName: "key-metric-divider"
        visible: row.divider
        x: 68
        y: row.height - 1
        width: Math.max(0, row.width - 68)
        height: 1
        color: AppColors.border
    }
    VTapArea {
        enabled: row.tappable
        visible: row.tappable
        Accessible.name: row.title + ", " + row.value
        onTapped: row.tapAction()
    }
}
