import QtQuick
import Velmora
import Velmora.Account

// Every dialog, search and filter piece of the workspace kit on one page. Each callback notes what it
// was called with in `calls`, so a test can tap and read back.
Rectangle {
    id: page
    property var calls: []
    function note(what) { calls = calls.concat([what]) }
    readonly property ListModel teamSegments: ListModel {
        ListElement { label: "Everyone"; count: 12 }
        ListElement { label: "Active"; count: 9 }
        ListElement { label: "Invited"; count: 0 }
    }
    readonly property ListModel roles: ListModel {
        ListElement { value: "admin"; title: "Admin"; subtitle: "Their current access: manages the team and the workspace." }
        ListElement {
            value: "data_operator"; title: "Data Operator"
            subtitle: "Fetches data from Tally, uploads it, and can delete company data. Sees no reports, no team and no settings."
        }
    }
    width: Window.width
    height: Window.height
    color: AppColors.background

    component Card: Rectangle {
        id: card
        property string caption
        default property alias body: inner.data
        width: Math.min(page.width - 48, 560)
        height: inner.height + captionText.height + 30
        radius: 14
        color: AppColors.surface
        border.color: AppColors.divider
        VText {
            id: captionText
            x: 12; y: 10
            text: card.caption
            color: AppColors.textSecondary
            font.pixelSize: 11 * AppTypography.scale
        }
        Column {
            id: inner
            x: 12
            y: captionText.height + 18
            width: card.width - 24
            spacing: 12
        }
    }

    Flow {
        x: 24; y: 24
        width: page.width - 48
        spacing: 16

        Card {
            caption: "Actions at 460, 400 and 359 with a remove link; 400 and 359 without"
            Repeater {
                model: [{ w: 460, link: true }, { w: 400, link: true }, { w: 359, link: true },
                        { w: 400, link: false }, { w: 359, link: false }]
                delegate: WsDialogActions {
                    id: act
                    required property var modelData
                    readonly property string tag: modelData.w + (modelData.link ? "-link" : "")
                    objectName: "actions-" + tag
                    width: modelData.w
                    confirmLabel: "Save changes"
                    confirmActive: true
                    onConfirmed: page.note("confirm " + act.tag)
                    onCancelled: page.note("cancel " + act.tag)
                    confirmName: "confirm-" + tag
                    cancelName: "cancel-" + tag
                    destructiveLink: modelData.link ? removeLink : null
                    property WsDialogDestructiveLink removeLink: WsDialogDestructiveLink {
                        label: "Remove from workspace"
                        icon: "person-remove"
                        onTapped: page.note("remove " + act.tag)
                    }
                }
            }
            WsDialogActions {
                objectName: "actions-no-confirm"
                width: 400
                confirmLabel: "Send invite"
                confirmIcon: "send"
                confirmName: "confirm-none"
                cancelName: "cancel-none"
                onCancelled: page.note("cancel none")
            }
            WsDialogActions {
                width: 400
                confirmLabel: "Delete"
                destructive: true
                confirmActive: true
                onConfirmed: page.note("confirm red")
                onCancelled: {}
            }
        }

        Card {
            caption: "Strips, label and field"
            WsDialogStrip { objectName: "strip-info"; width: parent.width; text: "Invites go out by email. They see this workspace the next time they sign in." }
            WsDialogStrip {
                objectName: "strip-danger"
                width: parent.width
                tone: "danger"
                text: "Synced books of 3 companies are removed for everyone."
            }
            WsDialogField {
                objectName: "field"
                width: parent.width
                label: "WORKSPACE NAME"
                hint: "e.g. Sharma Traders"
                help: "Everyone in the workspace sees this name."
                fieldName: "field-input"
                onEdited: function(text) { page.note("changed " + text) }
                onSubmitted: function(text) { page.note("submitted " + text) }
            }
        }

        Card {
            caption: "Search, segments and pills"
            WsSearchField { objectName: "search-empty"; width: parent.width; hint: "Search by name or email" }
            WsSearchField {
                objectName: "search-filled"
                width: parent.width
                text: "gupta"
                hint: "Search by name or email"
                onEdited: function(text) { page.note("search [" + text + "]") }
            }
            WsSegmented {
                objectName: "segmented"
                segments: page.teamSegments
                selected: 1
                onPicked: function(i) { page.note("segment " + i) }
            }
            WsSegmented { objectName: "segmented-none"; segments: page.teamSegments; selected: 3 }
            Item {
                width: 200
                height: narrowPills.height
                WsFilterPills {
                    id: narrowPills
                    objectName: "pills-narrow"
                    width: 200
                    segments: page.teamSegments
                    selected: 1
                    onPicked: function(i) { page.note("pill " + i) }
                }
            }
            WsFilterPills {
                objectName: "pills-long"
                width: 160
                segments: ListModel { ListElement { label: "Invitations waiting for an answer"; count: 3 } }
            }
            WsFilterPills { objectName: "pills-wide"; width: parent.width; segments: page.teamSegments; selected: 7 }
        }

        Card {
            caption: "Member identity at 419 and 420, choice lists, disclosure"
            WsMemberIdentity {
                objectName: "identity-419"
                width: 419
                email: "asha.verylongname@example.com"
                subtitle: "Admin · joined 12 Mar"
                badge: "EMAIL CANNOT BE CHANGED"
            }
            WsMemberIdentity {
                objectName: "identity-420"
                width: 420
                email: "asha@example.com"
                subtitle: "Admin · joined 12 Mar"
                badge: "EMAIL CANNOT BE CHANGED"
            }
            WsChoiceList {
                objectName: "choices"
                width: parent.width
                choices: page.roles
                selected: "admin"
                onPicked: function(value) { page.note("choice " + value) }
            }
            WsChoiceList { objectName: "choices-none"; width: parent.width; choices: page.roles; selected: "owner" }
            WsDisclosure {
                objectName: "disclosure"
                width: parent.width
                title: "Who can do what?"
                subtitle: "What each role may see and change in this workspace"
                icon: "shield"
                VText {
                    objectName: "disclosure-text"
                    text: "Admins manage the team. Data Operators fetch and upload data but see no reports."
                    color: AppColors.textBody
                    wrapMode: Text.Wrap
                    font.pixelSize: 12.5 * AppTypography.scale
                }
            }
        }

        Card {
            caption: "A disclosure opened by the screen"
            WsDisclosure {
                width: parent.width
                open: true
                title: "Who can do what?"
                subtitle: "Owners and admins manage the team; Data Operators only move data."
                icon: "shield"
                VText {
                    text: "Admins manage the team. Data Operators fetch and upload data but see no reports."
                    color: AppColors.textBody
                    wrapMode: Text.Wrap
                    font.pixelSize: 12.5 * AppTypography.scale
                }
            }
        }

        Card {
            caption: "A dialog card"
            WsDialog {
                objectName: "dialog-sample"
                screenWidth: page.width
                icon: "shield"
                title: "Rename workspace"
                message: "Everyone in this workspace sees the new name."
                WsDialogField { label: "NAME"; text: "Sharma Traders" }
                actions: WsDialogActions {
                    confirmLabel: "Save"
                    confirmActive: true
                    onConfirmed: {}
                    onCancelled: {}
                }
            }
        }
    }
}
