pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Account
import Velmora.CompanyFetch
import Velmora.Mobile
import Velmora.Support

// The phone's profile tab: the title, the verification banner, the profile card, the account and contact
// cards, the company, business-type, fetch and workspace cards, the actions, the legal cards, the
// delete-account card and the version. Everything it shows and does comes from MobileProfileTabState.
Rectangle {
    id: screen
    objectName: "mobileProfileTab"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    color: AppColors.background

    MobileProfileTabState {
        id: viewState
        tabVisible: screen.visible
    }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.setShown(false)

    // A card of the tab: full width, padding 16, corners 16.
    component Card: Rectangle {
        default property alias content: inner.data
        property alias spacing: inner.spacing
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 32
        radius: 16
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
        Column {
            id: inner
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12
        }
    }
    // maxWidth: the room it may take; a longer title wraps.
    component SectionHeader: Row {
        id: header
        property string title
        property string icon
        property real maxWidth: 100000
        spacing: 10
        Rectangle {
            id: headerMark
            width: 28 * AppTypography.scale
            height: width
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(0.18, 0.55, 0.88, 0.12)
            WsIcon { anchors.centerIn: parent; name: header.icon; size: 16 * AppTypography.scale; color: WsPaint.accentInk }
        }
        VText {
            id: headerTitle
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(headerMetrics.advanceWidth + 2, header.maxWidth - headerMark.width - header.spacing)
            text: header.title
            color: AppColors.textPrimary
            font.pixelSize: 15 * AppTypography.scale
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }
        TextMetrics { id: headerMetrics; font: headerTitle.font; text: header.title }
    }
    component Divider: Rectangle { width: parent ? parent.width : 0; height: 1; color: AppColors.divider }
    // One action row: the tinted mark, the label with its subtitle, and a chevron (a lock when disabled).
    component ActionRow: Item {
        id: row
        property var entry: ({})
        // The texts, given apart: they set the row's height, and keep it while the row goes away.
        property string label
        property string subtitle
        signal tapped()
        // A value of the entry, or `empty` once the entry is gone (its row is going away, its model entry first).
        function field(name, empty) { return row.entry ? row.entry[name] : empty }
        readonly property bool live: field("enabled", false) !== false
        readonly property color tone: live ? field("color", "transparent") : AppColors.textSecondary
        width: parent ? parent.width : 0
        height: Math.max(52 * AppTypography.scale, texts.implicitHeight + 16)
        objectName: field("key", "") || ""
        Rectangle {
            id: mark
            width: 36 * AppTypography.scale
            height: width
            radius: 10
            anchors.verticalCenter: parent.verticalCenter
            color: Qt.rgba(row.tone.r, row.tone.g, row.tone.b, row.live ? 0.1 : 0.07)
            WsIcon { anchors.centerIn: parent; visible: !row.field("loading", false); name: row.field("icon", "") || ""; size: 18 * AppTypography.scale; color: row.tone }
            WsSpinner { anchors.centerIn: parent; visible: !!row.field("loading", false) }
        }
        Column {
            id: texts
            anchors.left: mark.right
            anchors.leftMargin: 12
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            VText {
                objectName: (row.field("key", "") || "") + "-label"
                width: parent.width
                text: row.label
                color: !row.live ? AppColors.textSecondary : (row.field("labelColor", undefined) !== undefined ? row.field("labelColor", undefined) : AppColors.textPrimary)
                font.pixelSize: 14.5 * AppTypography.scale
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            VText {
                width: parent.width
                visible: text !== ""
                text: row.subtitle
                color: AppColors.textSecondary
                font.pixelSize: 12 * AppTypography.scale
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        WsIcon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: row.live ? "chevron-right" : "lock"
            size: 16 * AppTypography.scale
            color: AppColors.textSecondary
        }
        VTapArea {
            enabled: row.live && row.field("tappable", false) !== false
            Accessible.name: row.label
            onTapped: row.tapped()
        }
    }

    BusyIndicator {
        objectName: "profileLoading"
        anchors.centerIn: parent
        running: viewState.pageLoading
        visible: running
    }

    Flickable {
        id: scroller
        objectName: "profileScroll"
        anchors.fill: parent
        visible: !viewState.pageLoading
        opacity: visible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
        contentHeight: page.implicitHeight + 16 + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: page
            x: 16
            y: 16
            width: Math.min(scroller.width - 32, 640)
            spacing: 16

            // ---- header ----
            VText {
                objectName: "profileTitle"
                text: "Settings"
                color: AppColors.textPrimary
                font.pixelSize: 24 * screen.s
                font.weight: Font.Bold
            }
            Rectangle {
                objectName: "profileVerifyBanner"
                visible: viewState.showsBanner
                width: page.width
                height: bannerRow.implicitHeight + 24
                radius: 12
                color: AppColors.warningBg
                border.width: 1
                border.color: Qt.rgba(1, 0.63, 0, 0.4)
                Row {
                    id: bannerRow
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    WsIcon { name: "warning"; size: 18 * screen.s; color: AppColors.warningFg; anchors.verticalCenter: parent.verticalCenter }
                    VText {
                        width: parent.width - 28 * screen.s - verifyButton.width - 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Verify your email to unlock all features"
                        color: AppColors.textPrimary
                        font.pixelSize: 13 * screen.s
                        wrapMode: Text.Wrap
                    }
                    Item {
                        id: verifyButton
                        objectName: "profileVerifyButton"
                        width: verifyText.implicitWidth + 16
                        height: Math.max(36, verifyText.implicitHeight + 12)
                        anchors.verticalCenter: parent.verticalCenter
                        VText {
                            id: verifyText
                            anchors.centerIn: parent
                            text: "Verify →"
                            color: AppColors.warningFg
                            font.pixelSize: 13.5 * screen.s
                            font.weight: Font.Bold
                        }
                        VTapArea { onTapped: viewState.verifyEmail() }
                    }
                }
            }

            // ---- profile ----
            Card {
                objectName: "profileCard"
                Row {
                    width: parent.width
                    spacing: 14
                    Rectangle {
                        width: 52 * screen.s
                        height: width
                        radius: width / 2
                        anchors.verticalCenter: parent.verticalCenter
                        color: WsPaint.accent
                        VText {
                            objectName: "profileInitials"
                            anchors.centerIn: parent
                            text: viewState.initials
                            color: WsPaint.onAccent
                            font.pixelSize: 19 * screen.s
                            font.weight: Font.Bold
                        }
                    }
                    Column {
                        width: parent.width - 52 * screen.s - 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        VText {
                            objectName: "profileName"
                            width: parent.width
                            text: viewState.displayName
                            color: AppColors.textPrimary
                            font.pixelSize: 17 * screen.s
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        VText {
                            objectName: "profileEmail"
                            width: parent.width
                            text: viewState.email
                            color: AppColors.textSecondary
                            font.pixelSize: 13 * screen.s
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            objectName: "profilePill"
                            width: pillRow.implicitWidth + 16
                            height: pillRow.implicitHeight + 6
                            radius: height / 2
                            color: Qt.rgba(viewState.pillColor.r, viewState.pillColor.g, viewState.pillColor.b, 0.14)
                            Row {
                                id: pillRow
                                // The pill's tone where it reads on its own tint.
                                readonly property color ink: AppColors.inkOn(viewState.pillColor, Qt.tint(AppColors.surface, parent.color))
                                anchors.centerIn: parent
                                spacing: 4
                                WsIcon { name: viewState.verified ? "check" : "warning"; size: 13 * screen.s; color: pillRow.ink; anchors.verticalCenter: parent.verticalCenter }
                                VText {
                                    objectName: "profilePillText"
                                    text: viewState.pillText
                                    color: pillRow.ink
                                    font.pixelSize: 12 * screen.s
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
            LegalLinkCard {
                objectName: "legal-account"
                visible: !viewState.demoViewer
                width: page.width
                title: "Your account"
                subtitle: "Open your Velmora account on the website"
                icon: "manage-accounts"
                page: "/account"
            }
            SupportContactCard {
                id: contact
                width: page.width
            }

            // ---- settings ----
            Card {
                objectName: "profileCompanyCard"
                visible: !viewState.demoViewer
                SectionHeader { title: "Active Company"; icon: "briefcase" }
                Rectangle {
                    objectName: "profileNoCompanies"
                    visible: viewState.noCompanies
                    width: parent.width
                    height: emptyRow.implicitHeight + 24
                    radius: 12
                    color: AppColors.infoBg
                    Row {
                        id: emptyRow
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 10
                        WsIcon { name: "info"; size: 18 * screen.s; color: AppColors.infoFg }
                        VText {
                            objectName: "profileNoCompaniesText"
                            width: parent.width - 28 * screen.s
                            text: viewState.noCompaniesText
                            color: AppColors.textPrimary
                            font.pixelSize: 13 * screen.s
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Rectangle {
                    objectName: "profileCompanyBox"
                    visible: !viewState.noCompanies
                    width: parent.width
                    height: Math.max(56 * screen.s, companyTexts.implicitHeight + 20)
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: AppColors.divider
                    WsIcon { id: companyMark; x: 12; anchors.verticalCenter: parent.verticalCenter; name: "building"; size: 20 * screen.s; color: WsPaint.accentInk }
                    Column {
                        id: companyTexts
                        anchors.left: companyMark.right
                        anchors.leftMargin: 12
                        anchors.right: companyChevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        VText {
                            objectName: "profileCompanyName"
                            width: parent.width
                            text: viewState.companyName
                            color: AppColors.textPrimary
                            font.pixelSize: 15 * screen.s
                            font.weight: Font.Bold
                            // The whole name: two companies can differ only in their last words.
                            wrapMode: Text.Wrap
                        }
                        VText {
                            width: parent.width
                            visible: text !== ""
                            text: viewState.companyAddress
                            color: AppColors.textSecondary
                            font.pixelSize: 12 * screen.s
                            elide: Text.ElideRight
                        }
                    }
                    WsIcon { id: companyChevron; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; name: "chevron-down"; size: 16 * screen.s; color: AppColors.textSecondary }
                    VTapArea { Accessible.name: viewState.companyName; onTapped: viewState.openCompanyPicker() }
                }
            }
            Card {
                objectName: "profileTypeCard"
                visible: !viewState.demoViewer
                spacing: 8
                Item {
                    objectName: "profileTypeHeader"
                    width: parent.width
                    height: Math.max(typeHeader.implicitHeight, typePill.height, 28 * screen.s)
                    SectionHeader {
                        id: typeHeader
                        title: "Business Type"
                        icon: "tune"
                        maxWidth: parent.width - typeEnd.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Row {
                        id: typeEnd
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        visible: viewState.hasTypeable
                        Rectangle {
                            id: typePill
                            objectName: "profileTypesPill"
                            visible: !viewState.typesExpanded && viewState.typesPillText !== ""
                            width: pillLabel.implicitWidth + 16
                            height: pillLabel.implicitHeight + 6
                            radius: height / 2
                            anchors.verticalCenter: parent.verticalCenter
                            color: Qt.rgba(viewState.typesPillColor.r, viewState.typesPillColor.g, viewState.typesPillColor.b, 0.14)
                            VText {
                                id: pillLabel
                                objectName: "profileTypesPillText"
                                anchors.centerIn: parent
                                text: viewState.typesPillText
                                color: AppColors.inkOn(viewState.typesPillColor, Qt.tint(AppColors.surface, typePill.color))
                                font.pixelSize: 12 * screen.s
                                font.weight: Font.DemiBold
                            }
                        }
                        WsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron-down"
                            size: 16 * screen.s
                            color: AppColors.textSecondary
                            rotation: viewState.typesExpanded ? 180 : 0
                            Behavior on rotation { NumberAnimation { duration: 180 } }
                        }
                    }
                    VTapArea { enabled: viewState.hasTypeable; Accessible.name: "Business Type"; onTapped: viewState.toggleTypes() }
                }
                VText {
                    width: parent.width
                    text: "Decides which figures lead the dashboard for each company."
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * screen.s
                    wrapMode: Text.Wrap
                }
                VText {
                    objectName: "profileTypesEmpty"
                    visible: !viewState.hasTypeable
                    width: parent.width
                    text: "No companies in this workspace yet."
                    color: AppColors.textSecondary
                    font.pixelSize: 12 * screen.s
                    wrapMode: Text.Wrap
                }
                BusyIndicator {
                    visible: viewState.hasTypeable && viewState.typesExpanded && viewState.typesLoading
                    running: visible
                    width: 24; height: 24
                }
                Column {
                    objectName: "profileTypeList"
                    visible: viewState.hasTypeable && viewState.typesExpanded && !viewState.typesLoading
                    width: parent.width
                    // A short list inside a page that scrolls as a whole: every row is in sight anyway.
                    Repeater {
                        model: viewState.typeRows
                        delegate: Column {
                            id: typeRow
                            required property var model
                            required property int index
                            width: parent.width
                            Divider { visible: typeRow.index > 0 }
                            Item {
                                objectName: "profileTypeRow-" + typeRow.model.guid
                                width: parent.width
                                height: Math.max(48 * screen.s, typeTexts.implicitHeight + 16)
                                Column {
                                    id: typeTexts
                                    anchors.left: parent.left
                                    anchors.right: typeChevron.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    VText {
                                        width: parent.width
                                        text: typeRow.model.name
                                        color: AppColors.textPrimary
                                        font.pixelSize: 14 * screen.s
                                        font.weight: Font.Bold
                                        elide: Text.ElideRight
                                    }
                                    VText {
                                        width: parent.width
                                        text: typeRow.model.typeLabel
                                        color: typeRow.model.typeSet ? WsPaint.accentInk : AppColors.warningFg
                                        font.pixelSize: 12.5 * screen.s
                                        elide: Text.ElideRight
                                    }
                                }
                                WsIcon { id: typeChevron; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; name: "chevron-down"; size: 16 * screen.s; color: AppColors.textSecondary }
                                VTapArea { enabled: typeRow.model.tappable; Accessible.name: typeRow.model.name; onTapped: viewState.pickType(typeRow.model.guid) }
                            }
                        }
                    }
                }
            }
            Item {
                visible: !viewState.demoViewer && !fetch.screenState.hidden
                width: page.width
                height: fetch.implicitHeight
                CompanyFetch {
                    id: fetch
                    objectName: "profileCompanyFetch"
                    width: parent.width
                    // Reading Tally is the PC's: the phone brings companies from the cloud only.
                    offerTally: false
                }
                Connections {
                    target: fetch.screenState
                    function onFetched() { viewState.companiesFetched() }
                }
            }
            Card {
                objectName: "profileWorkspaceCard"
                visible: !viewState.demoViewer
                SectionHeader { title: "Workspace Access"; icon: "groups" }
                Item {
                    width: parent.width
                    height: Math.max(48 * screen.s, wsTexts.implicitHeight + 8)
                    WsIcon { id: wsMark; anchors.verticalCenter: parent.verticalCenter; name: "building"; size: 20 * screen.s; color: WsPaint.accentInk }
                    Column {
                        id: wsTexts
                        anchors.left: wsMark.right
                        anchors.leftMargin: 12
                        anchors.right: wsEnd.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        VText {
                            objectName: "profileWorkspaceName"
                            width: parent.width
                            text: viewState.workspaceName
                            color: AppColors.textPrimary
                            font.pixelSize: 15 * screen.s
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }
                        VText {
                            objectName: "profileWorkspaceRole"
                            width: parent.width
                            text: viewState.workspaceRoleLine
                            color: AppColors.textSecondary
                            font.pixelSize: 12.5 * screen.s
                            wrapMode: Text.Wrap
                        }
                        VText {
                            objectName: "profileWorkspaceAccess"
                            width: parent.width
                            visible: text !== ""
                            text: viewState.workspaceAccessLine
                            color: AppColors.textSecondary
                            font.pixelSize: 12 * screen.s
                            // Every right is listed: the line wraps as far as it needs.
                            wrapMode: Text.Wrap
                        }
                    }
                    Item {
                        id: wsEnd
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18 * screen.s
                        height: width
                        WsIcon { anchors.centerIn: parent; visible: !viewState.renaming; name: "chevron-right"; size: 16 * screen.s; color: AppColors.textSecondary }
                        WsSpinner { objectName: "profileRenaming"; anchors.centerIn: parent; visible: viewState.renaming }
                    }
                    VTapArea { objectName: "profileWorkspaceTap"; Accessible.name: viewState.workspaceName; onTapped: viewState.openWorkspaceActions() }
                }
            }
            Card {
                objectName: "profileActionsCard"
                spacing: 4
                SectionHeader { title: "Actions"; icon: "tune" }
                Repeater {
                    // Six rows at most, inside a page that scrolls as a whole.
                    model: viewState.actionRows
                    delegate: Column {
                        id: actionItem
                        required property var model
                        required property int index
                        required property string label
                        required property string subtitle
                        width: parent.width
                        Divider { visible: actionItem.index > 0 }
                        ActionRow {
                            entry: actionItem.model
                            label: actionItem.label
                            subtitle: actionItem.subtitle
                            onTapped: viewState.tapAction(actionItem.model.key)
                        }
                    }
                }
            }

            // ---- legal ----
            LegalLinkCard {
                objectName: "legal-privacy"
                width: page.width
                title: "Privacy Policy"
                subtitle: "How we collect, use and protect your data"
                icon: "privacy-tip"
                page: "/privacy"
            }
            LegalLinkCard {
                objectName: "legal-terms"
                width: page.width
                title: "Terms of Use"
                subtitle: "The terms for using Velmora"
                icon: "gavel"
                page: "/terms"
            }
            Rectangle {
                objectName: "profile-delete-account"
                visible: !viewState.demoViewer
                width: page.width
                height: Math.max(56 * screen.s, deleteLabel.implicitHeight + 28)
                radius: 16
                color: AppColors.surface
                border.width: 1
                border.color: AppColors.divider
                WsIcon { id: deleteMark; x: 16; anchors.verticalCenter: parent.verticalCenter; name: "delete"; size: 20 * screen.s; color: AppColors.dangerFg }
                VText {
                    id: deleteLabel
                    anchors.left: deleteMark.right
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Delete account"
                    color: AppColors.dangerFg
                    font.pixelSize: 14.5 * screen.s
                    font.weight: Font.Bold
                }
                WsIcon { anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter; name: "chevron-right"; size: 16 * screen.s; color: AppColors.textSecondary }
                VTapArea { objectName: "profileDeleteAccountPage"; Accessible.name: "Delete account"; onTapped: viewState.openDeleteAccount() }
            }

            // ---- footer ----
            VText {
                objectName: "profileVersion"
                width: page.width
                horizontalAlignment: Text.AlignHCenter
                text: viewState.version
                color: AppColors.textSecondary
                font.pixelSize: 11 * screen.s
            }
        }
    }

    ProfileNotice {
        objectName: "profileNotice"
        text: viewState.notice
        error: viewState.noticeError
        plain: viewState.noticePlain
        tone: viewState.noticeColor
        serial: viewState.noticeSerial
        onExpired: viewState.dismissNotice()
    }
}
