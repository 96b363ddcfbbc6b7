import QtQuick
import Velmora
import Velmora.Report

// One party of the outstanding deck: a rank badge (the first filled with the side's colour), the name,
// the amount, and a chevron when it opens.
Item {
    id: root
    property int index: 0
    property string name
    property real amount: NaN
    property int family: OnbKit.Income
    property bool openable: false
    signal open()
    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(44, line.implicitHeight + 20)
    Accessible.role: openable ? Accessible.Button : Accessible.StaticText
    Accessible.name: name + ", " + OnbKit.compact(amount)
    Rectangle { width: parent.width; height: 1; color: AppColors.border }
    Row {
        id: line
        y: (root.height - height) / 2
        width: root.width
        spacing: 10
        Rectangle {
            objectName: "onb-os-rank-badge"
            width: 22
            height: 22
            radius: 11
            anchors.verticalCenter: parent.verticalCenter
            color: root.index === 0 ? AppColors.base(root.family) : AppColors.track
            StyledText {
                objectName: "onb-os-rank-figure"
                anchors.centerIn: parent
                text: String(root.index + 1)
                font: AppTypography.deck(AppTypography.context, 11, 700, AppColors.body).font
                color: root.index === 0 ? AppColors.card : AppColors.body
            }
        }
        OnbLedgerName {
            objectName: "onb-os-rank-name"
            width: Math.max(0, root.width - 22 - amountText.implicitWidth - (chevron.visible ? 16 + 10 : 0) - 30)
            anchors.verticalCenter: parent.verticalCenter
            name: root.name
            maxLines: 2
            style: AppTypography.deck(AppTypography.context, 13, 600, AppColors.ink)
        }
        StyledText {
            id: amountText
            objectName: "onb-os-rank-amount"
            anchors.verticalCenter: parent.verticalCenter
            text: OnbKit.compact(root.amount)
            font: AppTypography.deck(AppTypography.context, 13, 700, AppColors.ink).font
            color: AppColors.ink
        }
        OnbGlyph {
            id: chevron
            visible: root.openable
            anchors.verticalCenter: parent.verticalCenter
            kind: "chevronRight"
            width: 16
            height: 16
            color: AppColors.accent
        }
    }
    MouseArea { anchors.fill: parent; enabled: root.openable; onClicked: root.open() }
}
