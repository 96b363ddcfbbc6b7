import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The bar at the top of every page of the GST hub: back, the title, the shown company with its sign-in chip,
// switcher and Manage menu, when it was read, Recheck, Add company and Settings. While the hub boots it
// holds back and the title alone: the boot waits on the engine's start, and the way out stays open.
Rectangle {
    id: bar
    objectName: "gstHubHeader"
    property var hub: null
    property bool backOnly: false
    readonly property real s: AppTypography.scale
    // A narrow bar shows "Add company" and "Manage" by their icons, with their words as tooltips.
    readonly property bool compact: width < 1100 * s
    implicitHeight: Math.max(62, layout.implicitHeight + 16)
    color: AppColors.surface
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }

    // The bar's icon buttons: a 20-px icon in the strong text tone centred in 36 square, the neutral fill in
    // corners of 9 under the pointer; busy, the spinner in its place. Their tips show at once.
    VButtonLook {
        id: iconLook
        color: AppColors.textPrimary
        fill: "transparent"
        hoverFill: AppColors.pillBg
        borderWidth: 0
        radius: 9
        padding: 0
        verticalPadding: 0
        minWidth: 36
        maxWidth: 36
        minHeight: 36
        inactiveOpacity: 0.45
        iconPlacement: Qt.AlignLeft
        iconSize: 20
        snugLabel: true
        icon: Component { WsIcon {} }
        // The spinner at its own size and colour, in the icon's place.
        spinner: Component { Item { WsSpinner { anchors.centerIn: parent } } }
    }

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        VButton {
            role: VButton.Secondary
            look: iconLook
            tipDelay: 0
            objectName: "gstHubBack"
            iconName: "arrow-back"
            tip: "Back"
            onTapped: Navigator.back()
        }
        VText {
            objectName: "gstHubTitle"
            text: "GST Data"
            color: AppColors.textPrimary
            font.pixelSize: 17 * bar.s
            font.bold: true
        }
        // The shown company takes the free width; with none, an empty space does.
        RowLayout {
            objectName: "gstHubCompany"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 8
            visible: !bar.backOnly && bar.hub && bar.hub.hasCompany
            Rectangle { width: 1; height: 22; color: AppColors.divider; Layout.leftMargin: 6 }
            WsIcon { name: "building"; size: 16 * bar.s; color: AppColors.gstMutedText }
            VText {
                id: companyName
                objectName: "gstHubCompanyId"
                // Shrinks with the row (and elides, its tooltip showing it whole), never past its own width.
                Layout.fillWidth: true
                Layout.preferredWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: Math.min(implicitWidth, 40)
                text: bar.hub ? bar.hub.companyId : ""
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppColors.textPrimary
                font.pixelSize: 13.5 * bar.s
                font.weight: Font.DemiBold
                HoverHandler { id: nameHover }
                VToolTip { text: companyName.text; visible: nameHover.hovered && companyName.truncated }
            }
            VText {
                objectName: "gstHubCompanyGstin"
                visible: text !== ""
                Layout.preferredWidth: implicitWidth
                Layout.minimumWidth: Math.min(implicitWidth, 30)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: bar.hub ? bar.hub.companyGstin : ""
                color: AppColors.gstMutedText
                font.pixelSize: 12 * bar.s
            }
            Rectangle {
                id: chip
                objectName: "gstHubOtpChip"
                visible: bar.hub && bar.hub.showsOtpChip
                readonly property var look: bar.hub ? bar.hub.otpChip : ({})
                property string text: look.text || ""
                implicitWidth: chipRow.implicitWidth + 18
                implicitHeight: chipRow.implicitHeight + 8
                radius: height / 2
                color: look.fill || "transparent"
                border.width: 1
                border.color: look.border || "transparent"
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 5
                    WsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: chip.look.signedIn ? "lock-open" : "lock"
                        size: 12 * bar.s
                        color: chip.look.color || AppColors.gstMutedText
                    }
                    VText {
                        objectName: "gstHubOtpChipText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: chip.text
                        color: chip.look.color || AppColors.gstMutedText
                        font.pixelSize: 11.5 * bar.s
                        font.weight: Font.DemiBold
                    }
                }
                HoverHandler { id: chipHover }
                VToolTip { text: chip.look.tooltip || ""; visible: chipHover.hovered }
            }
            GstHubMenu {
                objectName: "gstHubSwitcher"
                visible: bar.hub && bar.hub.showsSwitcher
                trailing: "chevron-down"
                icon: "swap"
                tooltip: "Switch company"
                choices: bar.hub ? bar.hub.switcherEntries : null
                onChosen: index => bar.hub.switchCompany(bar.hub.switcherEntries.get(index).companyId)
            }
            GstHubMenu {
                objectName: "gstHubManage"
                icon: "more"
                label: bar.compact ? "" : "Manage"
                tooltip: "Edit or delete this company"
                enabled: bar.hub && bar.hub.manageEnabled
                entries: bar.hub ? [
                    { label: bar.hub.editLabel, icon: "edit", onTap: function() { bar.hub.editCompany() } },
                    { label: "Delete company\u2026", icon: "trash", danger: true, onTap: function() { bar.hub.deleteCompany() } }
                ] : []
            }
            Item { Layout.fillWidth: true }
        }
        Item {
            visible: bar.backOnly || !(bar.hub && bar.hub.hasCompany)
            Layout.fillWidth: true
        }
        VText {
            objectName: "gstHubReadAt"
            visible: !bar.backOnly && text !== ""
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: Math.min(implicitWidth, 40)
            elide: Text.ElideRight
            maximumLineCount: 1
            text: bar.hub ? bar.hub.readAtText : ""
            color: AppColors.gstMutedText
            font.pixelSize: 11.5 * bar.s
        }
        VButton {
            role: VButton.Secondary
            look: iconLook
            tipDelay: 0
            objectName: "gstHubRecheck"
            visible: !bar.backOnly
            iconName: "refresh"
            tip: "Recheck"
            busy: bar.hub ? bar.hub.rechecking : false
            onTapped: bar.hub.recheck()
        }
        Item {
            objectName: "gstHubAddCompany"
            visible: !bar.backOnly
            implicitWidth: addRow.implicitWidth + 20
            implicitHeight: Math.max(34, addRow.implicitHeight + 12)
            Rectangle { anchors.fill: parent; radius: 9; color: addHover.hovered ? AppColors.pillBg : "transparent" }
            Row {
                id: addRow
                anchors.centerIn: parent
                spacing: 6
                WsIcon { anchors.verticalCenter: parent.verticalCenter; name: "add"; size: 16 * bar.s; color: AppColors.gstAccent }
                VText {
                    visible: !bar.compact
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Add company"
                    color: AppColors.gstAccent
                    font.pixelSize: 13 * bar.s
                    font.weight: Font.DemiBold
                }
            }
            HoverHandler { id: addHover }
            TapHandler { onTapped: bar.hub.addCompany() }
            VToolTip { text: "Add company"; visible: addHover.hovered && bar.compact }
        }
        VButton {
            role: VButton.Secondary
            look: iconLook
            tipDelay: 0
            objectName: "gstHubSettings"
            visible: !bar.backOnly
            iconName: "tune"
            tip: "Settings"
            onTapped: bar.hub.openSettings()
        }
    }
}
