import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A row that leads to another page of the picker: at least 52 high, an accent icon, the title, an optional
// caption under it, a chevron at the end, and a bottom border when `divider` is set.
//   icon, title, caption, divider, tap().
Rectangle {
    id: row
    property string icon
    property string title
    property string caption
    property bool divider: false
    signal tap()
    readonly property var titleStyle: AppTypography.plain(AppTypography.context, 14.5, 600, AppColors.ink)
    readonly property var captionStyle: AppTypography.caption(AppTypography.context)

    implicitHeight: Math.max(52, texts.height + 20)
    color: "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: title

    FinalPickerIcon {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        name: row.icon
        size: 20
        color: AppColors.accent
    }
    Column {
        id: texts
        x: 16 + 20 + 12
        width: chevron.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: row.title
            font: row.titleStyle.font
            color: row.titleStyle.color
        }
        VText {
            visible: row.caption !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: row.caption
            font: row.captionStyle.font
            color: row.captionStyle.color
        }
    }
    FinalPickerIcon {
        id: chevron
        x: parent.width - 16 - width
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron-right"
        size: 18
        color: AppColors.muted
    }
    Rectangle {
        visible: row.divider
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.border
    }
    VTapArea {
        onTapped: row.tap()
    }
}
