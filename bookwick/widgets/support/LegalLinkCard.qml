import QtQuick
import Velmora
import Velmora.Support

// One tappable card that opens a page of the product's website in the browser.
//   title, subtitle, icon (a SupportIcons icon name), page ("/account", "/privacy", "/terms") or link
Rectangle {
    id: card
    property string title: ""
    property string subtitle: ""
    property string icon: ""
    property alias page: viewState.page
    property alias link: viewState.link
    property alias cardState: viewState
    readonly property real s: AppTypography.scale

    LegalLinkCardState { id: viewState }

    implicitHeight: Math.max(64, texts.implicitHeight + 24)
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.divider
    Accessible.role: Accessible.Link
    Accessible.name: title

    VTapArea {
        radius: card.radius
        Accessible.role: Accessible.Link
        Accessible.name: card.title
        onTapped: viewState.open()
    }
    Rectangle {
        id: tile
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 10
        color: AppColors.supportBlueTile
        SupportIcon { anchors.centerIn: parent; name: card.icon; size: 20; color: AppColors.supportBlueInk }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: openIcon.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        VText {
            width: parent.width
            text: card.title
            font.pixelSize: 15 * card.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
            wrapMode: Text.Wrap
        }
        VText {
            width: parent.width
            text: card.subtitle
            font.pixelSize: 12.5 * card.s
            color: AppColors.textSecondary
            wrapMode: Text.Wrap
        }
    }
    SupportIcon {
        id: openIcon
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "open-new"
        size: 18
        color: AppColors.textSecondary
    }
}
