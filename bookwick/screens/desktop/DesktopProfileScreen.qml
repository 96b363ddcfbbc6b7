pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.Desktop
import Velmora.Support

// The desktop "Profile" tab: the header with "Sign out", then the hero, workspace and team cards beside
// (or above) the security, business-type and workspaces cards, then the ways to reach support and the
// product's account, privacy and terms pages. Everything it says comes from its state.
Rectangle {
    id: screen
    objectName: "desktopProfileScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property real pad: width >= 1000 ? 32 : 20
    readonly property real gap: 20
    color: AppColors.background

    DesktopProfileScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.start()

    // Header trailing views, given to a header only while they have something to say.
    property Item createdLabel: VText {
        objectName: "profileWorkspaceCreated"
        text: viewState.workspaceCreated
        color: DesktopUi.muted
        font.pixelSize: 12 * screen.s
    }
    property Item workspaceCountLabel: VText {
        objectName: "profileWorkspaceCount"
        text: viewState.workspaceCount
        color: DesktopUi.muted
        font.pixelSize: 12 * screen.s
        font.weight: Font.DemiBold
    }
    property Item typesPillView: DPill {
        objectName: "profileTypesPill"
        label: viewState.typesPill.label || ""
        background: viewState.typesPill.shown ? viewState.typesPill.fill : DesktopUi.chip
        foreground: viewState.typesPill.shown ? viewState.typesPill.ink : DesktopUi.muted
    }

    Flickable {
        id: flick
        objectName: "profileScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 2 * screen.pad
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        Column {
            id: body
            x: screen.pad
            y: screen.pad
            width: Math.max(0, flick.width - 2 * screen.pad)
            spacing: 24
            onWidthChanged: viewState.pageWidth = width
            Component.onCompleted: viewState.pageWidth = width

            DPageHeader {
                objectName: "profileHeader"
                width: body.width
                title: "Profile"
                subtitle: "Your account, the workspace these books live in, and who can reach them."
                trailing: VButton {
                    objectName: "profileSignOut"
                    role: VButton.Secondary
                    look: DLooks.ghost
                    text: "Sign out"
                    iconName: "logout"
                    color: AppColors.dangerFg
                    busy: viewState.signingOut
                    onTapped: viewState.signOut()
                }
            }

            // The two columns side by side from 1180 wide, else the left's cards above the right's.
            Item {
                id: columns
                width: body.width
                height: viewState.twoColumns ? Math.max(left.height, right.height)
                                             : left.height + screen.gap + right.height
                Column {
                    id: left
                    width: viewState.twoColumns ? columns.width - 404 - screen.gap : columns.width
                    spacing: screen.gap

                    // ---- hero ----
                    DCard {
                        objectName: "profileHeroCard"
                        width: left.width
                        padding: 24
                        gap: 18
                        Item {
                            property bool fillWidth: true
                            implicitHeight: Math.max(avatar.height, who.implicitHeight)
                            Rectangle {
                                id: avatar
                                width: 64
                                height: 64
                                radius: 16
                                color: AppColors.iconBgBlue
                                VText {
                                    objectName: "profileInitials"
                                    anchors.centerIn: parent
                                    text: viewState.initials
                                    color: AppColors.brandInk
                                    font.pixelSize: 22 * screen.s
                                    font.weight: Font.Bold
                                }
                            }
                            Column {
                                id: who
                                x: avatar.width + 16
                                width: Math.max(0, parent.width - x)
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 6
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    VText {
                                        objectName: "profileDisplayName"
                                        width: Math.min(implicitWidth, who.width)
                                        text: viewState.displayName
                                        color: DesktopUi.text
                                        font.pixelSize: 21 * screen.s
                                        font.weight: Font.Bold
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    DPill {
                                        objectName: "profileVerifiedPill"
                                        label: viewState.verifiedPill.label
                                        icon: viewState.verifiedPill.icon
                                        background: viewState.verifiedPill.fill
                                        foreground: viewState.verifiedPill.ink
                                    }
                                    DPill {
                                        objectName: "profileRolePill"
                                        visible: label !== ""
                                        label: viewState.rolePill.label || ""
                                        background: viewState.rolePill.shown ? viewState.rolePill.fill : DesktopUi.chip
                                        foreground: viewState.rolePill.shown ? viewState.rolePill.ink : DesktopUi.muted
                                    }
                                }
                                VText {
                                    objectName: "profileEmail"
                                    width: parent.width
                                    text: viewState.email
                                    visible: text !== ""
                                    color: DesktopUi.muted
                                    font.pixelSize: 13.5 * screen.s
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                            }
                        }
                        DDivider {}
                        DFactStrip {
                            objectName: "profileFacts"
                            facts: viewState.facts
                        }
                    }

                    // ---- current workspace ----
                    DCard {
                        objectName: "profileWorkspaceCard"
                        width: left.width
                        gap: 16
                        DCardHeader {
                            title: "CURRENT WORKSPACE"
                            trailing: viewState.workspaceCreated !== "" ? screen.createdLabel : null
                        }
                        Item {
                            property bool fillWidth: true
                            implicitHeight: Math.max(briefcase.height, place.implicitHeight)
                            DIconChip {
                                id: briefcase
                                icon: "briefcase"
                                background: AppColors.iconBgBlue
                                iconColor: AppColors.brandInk
                                size: 40
                                iconSize: 20
                                radius: 12
                            }
                            Column {
                                id: place
                                x: briefcase.width + 14
                                width: Math.max(0, parent.width - x)
                                spacing: 8
                                VText {
                                    objectName: "profileWorkspaceName"
                                    width: parent.width
                                    text: viewState.workspaceName
                                    color: DesktopUi.text
                                    font.pixelSize: 16 * screen.s
                                    font.weight: Font.Bold
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Flow {
                                    objectName: "profileAccessClauses"
                                    width: parent.width
                                    spacing: 6
                                    visible: viewState.accessClauses.length > 0
                                    // A handful of clauses at most.
                                    Repeater {
                                        model: viewState.accessClauses
                                        DChip {
                                            objectName: "profileAccessClause"
                                            required property string modelData
                                            label: modelData
                                        }
                                    }
                                }
                                VText {
                                    objectName: "profileAccessNote"
                                    width: parent.width
                                    visible: text !== ""
                                    text: viewState.accessNote
                                    color: DesktopUi.muted
                                    font.pixelSize: 13 * screen.s
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        Row {
                            spacing: 10
                            VButton {
                                objectName: "profileSwitchWorkspace"
                                role: VButton.Secondary
                                look: DLooks.ghost
                                text: "Switch workspace"
                                iconName: "swap"
                                onTapped: viewState.switchWorkspace()
                            }
                            VButton {
                                objectName: "profileWorkspaceSettings"
                                role: VButton.Secondary
                                look: DLooks.ghost
                                visible: viewState.showsWorkspaceSettings
                                iconName: "more"
                                padding: 10
                                verticalPadding: 9
                                onTapped: viewState.openTeam()
                                accessibleName: "Workspace settings"
                            }
                        }
                    }

                    // ---- team ----
                    DCard {
                        id: teamCard
                        objectName: "profileTeamCard"
                        visible: viewState.showsTeam
                        width: left.width
                        gap: 14
                        onWidthChanged: viewState.teamWidth = width
                        Component.onCompleted: viewState.teamWidth = width
                        DCardHeader {
                            title: "TEAM & ROLES"
                            trailing: VButton {
                                objectName: "profileInviteMember"
                                role: VButton.Primary
                                look: DLooks.primary
                                text: "Invite member"
                                iconName: "person-add"
                                onTapped: viewState.openTeam()
                            }
                        }
                        DEmptyNote {
                            objectName: "profileTeamLoading"
                            visible: viewState.teamMode === DesktopProfileScreenState.Loading
                            text: "Loading the team…"
                        }
                        Column {
                            property bool fillWidth: true
                            visible: viewState.teamMode === DesktopProfileScreenState.Error
                            spacing: 10
                            DEmptyNote {
                                objectName: "profileTeamError"
                                width: parent.width
                                text: viewState.teamError
                            }
                            RetryAction {
                                id: teamRetry
                                objectName: "profileTeamRetry"
                                readonly property color ink: AccentScope.scoped ? AccentScope.color : DesktopUi.text
                                font.family: "Inter"
                                font.pixelSize: 13.5 * AppTypography.scale
                                font.weight: Font.DemiBold
                                color: ink
                                borderColor: DesktopUi.line
                                borderWidth: 1
                                radius: 10
                                padding: 14
                                verticalPadding: 10
                                minHeight: 0
                                icon: Component { WsIcon { name: "refresh"; size: 16; color: teamRetry.ink } }
                                onRetried: viewState.retryMembers()
                            }
                        }
                        DEmptyNote {
                            objectName: "profileTeamEmpty"
                            visible: viewState.teamMode === DesktopProfileScreenState.Empty
                            text: "Only you have access to this workspace. Invite a colleague to share these books."
                        }
                        Column {
                            id: table
                            objectName: "profileTeamTable"
                            property bool fillWidth: true
                            visible: viewState.teamMode === DesktopProfileScreenState.Table
                            readonly property real shared: DesktopUi.sharedColumnWidth(viewState.teamColumns, width,
                                                                                       viewState.teamColumns.count)
                            DTableHead {
                                width: table.width
                                columns: viewState.teamColumns
                            }
                            // The team of one workspace, inside a page that scrolls as a whole.
                            Repeater {
                                model: viewState.memberRows
                                DTableRow {
                                    id: memberRow
                                    objectName: "profileMemberRow"
                                    required property string email
                                    required property string initial
                                    required property string handle
                                    required property string role
                                    required property string status
                                    required property color statusFill
                                    required property color statusInk
                                    required property bool menuMark
                                    width: table.width
                                    Repeater {
                                        model: viewState.teamColumns
                                        ProfileMemberCell {
                                            required property string key
                                            required property real fixedWidth
                                            width: fixedWidth >= 0 ? fixedWidth : table.shared
                                            column: key
                                            row: memberRow
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Column {
                    id: right
                    x: viewState.twoColumns ? left.width + screen.gap : 0
                    y: viewState.twoColumns ? 0 : left.height + screen.gap
                    width: viewState.twoColumns ? 404 : columns.width
                    spacing: screen.gap

                    // ---- account and security ----
                    DCard {
                        objectName: "profileSecurityCard"
                        width: right.width
                        gap: 14
                        DSectionLabel { text: "ACCOUNT & SECURITY" }
                        Repeater {
                            model: viewState.securityRows
                            Item {
                                id: fact
                                objectName: "profileSecurityRow"
                                required property var model
                                property bool fillWidth: true
                                implicitHeight: Math.max(36, lines.implicitHeight)
                                DIconChip {
                                    id: factIcon
                                    anchors.verticalCenter: parent.verticalCenter
                                    icon: fact.model.icon
                                    size: 34
                                    iconSize: 17
                                }
                                VText {
                                    id: factTrailing
                                    objectName: "profileSecurityTrailing"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: text !== ""
                                    text: fact.model.trailing
                                    color: fact.model.trailingColor
                                    font.pixelSize: 12 * screen.s
                                    font.weight: Font.DemiBold
                                }
                                Column {
                                    id: lines
                                    x: factIcon.width + 12
                                    width: Math.max(0, parent.width - x - (factTrailing.visible ? factTrailing.width + 10 : 0))
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    VText {
                                        width: parent.width
                                        text: fact.model.label
                                        color: DesktopUi.muted
                                        font.pixelSize: 12 * screen.s
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                    VText {
                                        objectName: "profileSecurityValue"
                                        width: parent.width
                                        text: fact.model.value
                                        color: DesktopUi.text
                                        font.pixelSize: 13.5 * screen.s
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                            }
                        }
                    }

                    // ---- business type ----
                    DCard {
                        objectName: "profileTypesCard"
                        visible: viewState.showsTypes
                        width: right.width
                        gap: 12
                        DCardHeader {
                            title: "BUSINESS TYPE"
                            trailing: viewState.typesPill.label ? screen.typesPillView : null
                        }
                        VText {
                            property bool fillWidth: true
                            text: "Decides which four figures lead the dashboard for each company."
                            color: DesktopUi.muted
                            font.pixelSize: 13 * screen.s
                            wrapMode: Text.Wrap
                        }
                        DEmptyNote {
                            objectName: "profileNoCompanies"
                            visible: viewState.noCompanies
                            text: "No companies in this workspace yet."
                        }
                        // At most five companies.
                        Repeater {
                            model: viewState.companyRows
                            Item {
                                id: company
                                objectName: "profileCompanyRow"
                                required property string guid
                                required property string name
                                required property string typeLabel
                                required property color chipFill
                                required property color chipInk
                                property bool fillWidth: true
                                implicitHeight: Math.max(typeChip.height, companyName.implicitHeight)
                                VText {
                                    id: companyName
                                    objectName: "profileCompanyName"
                                    width: Math.max(0, parent.width - typeChip.width - 12)
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: company.name
                                    color: DesktopUi.text
                                    font.pixelSize: 13.5 * screen.s
                                    font.weight: Font.Medium
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    maximumLineCount: 2
                                }
                                DChip {
                                    id: typeChip
                                    objectName: "profileTypeChip"
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    label: company.typeLabel
                                    background: company.chipFill
                                    foreground: company.chipInk
                                    dropdown: true
                                    tapActive: true
                                    onTapped: viewState.pickType(company.guid)
                                }
                            }
                        }
                    }

                    // ---- workspaces ----
                    DCard {
                        objectName: "profileWorkspacesCard"
                        width: right.width
                        gap: 10
                        DCardHeader {
                            title: "YOUR WORKSPACES"
                            trailing: viewState.workspaceCount !== "" ? screen.workspaceCountLabel : null
                        }
                        DEmptyNote {
                            objectName: "profileWorkspacesNote"
                            visible: text !== ""
                            text: viewState.workspacesNote
                        }
                        // The user's own workspaces, a short list.
                        Repeater {
                            model: viewState.workspaceRows
                            ProfileWorkspaceRow {
                                required property string accountId
                                required property string name
                                required property string meta
                                required property bool current
                                property bool fillWidth: true
                                title: name
                                subtitle: meta
                                isCurrent: current
                                tapActive: !current
                                onTapped: viewState.chooseWorkspace(accountId)
                            }
                        }
                    }

                    // ---- help and the product's pages ----
                    SupportLinksSection {
                        objectName: "profileSupport"
                        width: right.width
                    }
                }
            }
        }
    }
}
