import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.QbKit

// One ranked row: rank, name and value, optional detail lines, and a bar of its share of the list.
//   rank (whole number or null); name; valueText; fraction (0..1; clamped when drawn); detail, group
//   (texts or null); expense (red bar, else green); tappable (the row and its chevron answer a tap: tapped()).
Item {
    id: root
    objectName: "qbRankedRow"
    property var rank: null
    property string name
    property string valueText
    property real fraction: 0
    property var detail: null
    property var group: null
    property bool expense: false
    property bool tappable: false
    signal tapped()
    readonly property bool largeText: QbKit.largeText(AppTypography.scale)
    readonly property bool hasDetail: detail !== null && detail !== undefined
    readonly property bool hasGroup: group !== null && group !== undefined
    readonly property int filled: QbKit.barThousandths(fraction)
    // The rank column: 22 wide, wider when a rank's digits need it (large text, ranks past 99).
    readonly property real rankWidth: Math.max(22, rankText.implicitWidth + 6)
    width: parent ? parent.width : implicitWidth
    implicitHeight: body.implicitHeight + 24

    VTapArea {
        objectName: "qbRankedRowTap"
        visible: root.tappable
        enabled: root.tappable
        Accessible.name: root.name
        onTapped: if (root.tappable) root.tapped()
    }

    Column {
        id: body
        x: 16
        y: 12
        width: Math.max(0, root.width - 32)

        Item {
            width: parent.width
            height: Math.max(rankText.implicitHeight, nameText.implicitHeight,
                             root.largeText ? 0 : valueInline.implicitHeight, root.tappable ? 18 : 0)
            StyledText {
                id: rankText
                objectName: "qbRankedRowRank"
                role: "reportBody"
                width: root.rankWidth
                text: root.rank === null || root.rank === undefined ? "" : String(root.rank)
            }
            VText {
            id: nameText
            objectName: "qbRankedRowName"
            readonly property var style: AppTypography.reportName(AppTypography.context)
            x: root.rankWidth
            width: Math.max(0, (root.largeText ? chevron.x - (root.tappable ? 2 : 0)
                                               : valueInline.x - 10) - x)
            text: QbKit.displayCase(root.name)
            font: style.font
            color: style.color
            lineHeight: style.lineHeight
            wrapMode: Text.Wrap
        }
        VText {
                id: valueInline
                objectName: "qbRankedRowValue"
                readonly property var style: AppTypography.reportMetric(AppTypography.context)
                visible: !root.largeText
                x: chevron.x - (root.tappable ? 2 : 0) - width
                text: root.valueText
                font: style.font
                color: style.color
            }
            InfoSheetGlyph {
                id: chevron
                objectName: "qbRankedRowChevron"
                visible: root.tappable
                x: parent.width - (root.tappable ? width : 0)
                y: Math.round((Math.min(parent.height, 24) - height) / 2)
                width: root.tappable ? 18 : 0
                height: 18
                kind: "chevronRight"
                color: AppColors.accent
            }
        }
        StyledText {
            objectName: "qbRankedRowValueLine"
            role: "reportMetric"
            visible: root.largeText
            width: parent.width
            horizontalAlignment: Text.AlignRight
            text: root.valueText
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 3; visible: root.hasDetail || root.hasGroup }
        StyledText {
            objectName: "qbRankedRowDetail"
            role: "reportBody"
            visible: root.hasDetail
            x: root.rankWidth
            width: parent.width - root.rankWidth
            text: root.hasDetail ? root.detail : ""
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        StyledText {
            objectName: "qbRankedRowGroup"
            role: "reportBody"
            visible: root.hasGroup
            x: root.rankWidth
            width: parent.width - root.rankWidth
            text: root.hasGroup ? root.group : ""
            lineHeight: roleStyle.lineHeight
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 8 }
        // The filled part and the empty rest split the track in thousandths, so bars of a list compare exactly.
        Item {
            id: track
            objectName: "qbRankedRowTrack"
            x: root.rankWidth
            width: parent.width - root.rankWidth
            height: 6
            Rectangle {
                anchors.fill: parent
                radius: 4
                color: AppColors.track
            }
            Rectangle {
                objectName: "qbRankedRowBar"
                visible: root.filled > 0
                width: track.width * root.filled / 1000
                height: 6
                radius: 4
                color: AppColors.base(root.expense ? OnbKit.Expense : OnbKit.Income)
            }
        }
    }
}
