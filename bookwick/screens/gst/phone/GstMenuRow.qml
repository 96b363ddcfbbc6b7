import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// One row of the phone GST pages: an icon in a rounded square, the title and a subtitle, and at the end the
// given element or, for a row that opens something, a chevron. Busy adds a thin moving bar underneath.
//   icon; title; subtitle; subtitleColor; tappable (a tap sends tapped()); trailing (items); primary, warning,
//   muted, busy.
Item {
    id: row
    property string icon: "building"
    property string title
    property string subtitle
    property color subtitleColor: AppColors.textSecondary
    property bool tappable: false
    signal tapped()
    default property alias trailing: trailingSlot.data
    property bool primary: false
    property bool warning: false
    property bool muted: false
    property bool busy: false
    readonly property real s: AppTypography.scale
    readonly property bool hasTrailing: trailingSlot.width > 0
    readonly property color tileFill: warning ? AppColors.warningBg : muted ? AppColors.pillBg
                                      : primary ? AppColors.brand : AppColors.infoBg
    readonly property color tileInk: warning ? AppColors.warningFg : muted ? AppColors.textSecondary
                                     : primary ? AppColors.surface : AppColors.infoFg
    width: parent ? parent.width : 0
    implicitHeight: Math.max(tile.height, texts.implicitHeight) + 24 + (busy ? 4 : 0)
    height: implicitHeight

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: AppColors.surface
        border.color: AppColors.divider
        VTapArea {
            objectName: "gstMenuRowTap"
            visible: row.tappable
            onTapped: row.tapped()
        }
    }
    Rectangle {
        id: tile
        x: 14
        y: 12
        width: 40 * row.s
        height: width
        radius: 10
        color: row.tileFill
        WsIcon { anchors.centerIn: parent; name: row.icon; size: 20 * row.s; color: row.tileInk }
    }
    Column {
        id: texts
        x: tile.x + tile.width + 12
        y: 12
        width: (row.hasTrailing ? trailingSlot.x : row.tappable ? chevron.x : row.width - 12) - x - 8
        spacing: 2
        VText {
            objectName: "gstMenuRowTitle"
            width: parent.width
            text: row.title
            color: AppColors.textPrimary
            font.pixelSize: 15 * row.s
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        VText {
            objectName: "gstMenuRowSubtitle"
            visible: text !== ""
            width: parent.width
            text: row.subtitle
            color: row.subtitleColor
            font.pixelSize: 12.5 * row.s
            wrapMode: Text.Wrap
        }
    }
    Row {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
    }
    WsIcon {
        id: chevron
        visible: row.tappable && !row.hasTrailing
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron-right"
        size: 18 * row.s
        color: AppColors.textSecondary
    }
    ProgressBar {
        visible: row.busy
        indeterminate: true
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 2
        height: 3
    }
}
