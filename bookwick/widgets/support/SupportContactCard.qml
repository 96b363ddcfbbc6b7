import QtQuick
import Velmora
import Velmora.Support

// The profile's contact card: the support e-mail and WhatsApp rows and, unless the shared demo-viewer login
// is signed in, the row that opens the report-a-problem sheet. Nothing is drawn (and no room taken) when
// neither the address nor the number is set.
Rectangle {
    id: card
    objectName: "contact-card"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale

    SupportContactCardState { id: viewState }
    PageDialogHost { page: card; screenState: viewState }
    Component.onCompleted: viewState.start()

    visible: viewState.configured
    implicitHeight: viewState.configured ? column.implicitHeight : 0
    height: implicitHeight
    radius: 16
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.divider

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: headTexts.implicitHeight + 32
            SupportIcon {
                id: headIcon
                x: 16
                y: 18
                name: "support-agent"
                size: 24
                color: AppColors.supportBlueInk
            }
            Column {
                id: headTexts
                anchors.left: headIcon.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 16
                y: 16
                spacing: 3
                VText {
                    width: parent.width
                    text: "Contact us"
                    font.pixelSize: 16 * card.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                    wrapMode: Text.Wrap
                }
                VText {
                    width: parent.width
                    text: "Questions about the app or your plan? Reach the team."
                    font.pixelSize: 13 * card.s
                    color: AppColors.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
        ContactRow {
            objectName: "contact-email"
            visible: viewState.showEmail
            width: parent.width
            height: visible ? implicitHeight : 0
            icon: "mail"
            label: "Email us"
            value: viewState.email
            copyTip: "Copy email address"
            copyName: "contact-email-copy"
            onOpened: viewState.openRow("email")
            onCopied: viewState.copyRow("email")
        }
        Rectangle {
            objectName: "contact-divider-whatsapp"
            visible: viewState.dividerBeforeWhatsApp
            x: 64
            width: parent.width - 80
            height: 1
            color: AppColors.divider
        }
        ContactRow {
            objectName: "contact-whatsapp"
            visible: viewState.showWhatsApp
            width: parent.width
            height: visible ? implicitHeight : 0
            icon: "whatsapp"
            accent: AppColors.accentBlue
            label: "WhatsApp"
            value: viewState.number
            copyTip: "Copy WhatsApp number"
            copyName: "contact-whatsapp-copy"
            onOpened: viewState.openRow("whatsapp")
            onCopied: viewState.copyRow("whatsapp")
        }
        Rectangle {
            objectName: "contact-divider-report"
            visible: viewState.showReport
            x: 64
            width: parent.width - 80
            height: 1
            color: AppColors.divider
        }
        Item {
            id: report
            objectName: "contact-report-problem"
            visible: viewState.showReport
            width: parent.width
            height: visible ? Math.max(60, reportTexts.implicitHeight + 20) : 0
            VTapArea {
                radius: 10
                Accessible.name: "Report a problem or an idea"
                onTapped: viewState.openReport()
            }
            Rectangle {
                id: reportTile
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 10
                color: AppColors.supportBlueTile
                SupportIcon { anchors.centerIn: parent; name: "chat"; size: 20; color: AppColors.supportBlueInk }
            }
            Column {
                id: reportTexts
                anchors.left: reportTile.right
                anchors.leftMargin: 12
                anchors.right: chevron.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                VText {
                    width: parent.width
                    text: "Report a problem or an idea"
                    font.pixelSize: 15 * card.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                    wrapMode: Text.Wrap
                }
                VText {
                    width: parent.width
                    text: "We reply by email"
                    font.pixelSize: 12 * card.s
                    color: AppColors.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            SupportIcon {
                id: chevron
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron"
                size: 18
                color: AppColors.textSecondary
            }
        }
        Item { width: 1; height: 6 }
    }
}
