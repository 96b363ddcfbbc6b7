pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// The year's questions one at a time: each case with its yes and no, each data issue to read, then the count
// answered. Answers are filed through the review screen that opened the page.
Item {
    id: screen
    objectName: "gstPhoneQuestionsPage"
    property alias screenState: viewState
    property QtObject review
    readonly property real s: AppTypography.scale
    readonly property var q: viewState.question
    readonly property var issue: viewState.issue
    readonly property var done: viewState.finished
    GstPhoneQuestionsPageState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: viewState.open(screen.review)
    Component.onDestruction: viewState.setShown(false)

    component Caption: VText {
        topPadding: 10
        font.pixelSize: 11.5 * screen.s
        font.weight: Font.Bold
        font.letterSpacing: 0.6
        color: AppColors.textSecondary
    }
    component Panel: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : 0
        height: inner.implicitHeight + 28
        radius: 14
        color: AppColors.surface
        border.color: AppColors.divider
        Column { id: inner; x: 14; y: 14; width: parent.width - 28; spacing: 4 }
    }

    GstPhonePage {
        anchors.fill: parent
        title: viewState.title
        Rectangle {
            visible: viewState.kind !== GstPhoneQuestionsPageState.Finished
            width: parent.width
            height: 4
            radius: 2
            color: AppColors.divider
            Rectangle { width: parent.width * viewState.progress; height: 4; radius: 2; color: (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Warning)) }
        }
        VText {
            objectName: "bvp-q-skip"
            visible: viewState.kind === GstPhoneQuestionsPageState.Case
            anchors.right: parent ? parent.right : undefined
            text: "Skip"
            opacity: viewState.busy ? 0.5 : 1
            font.pixelSize: 14 * screen.s
            font.weight: Font.Bold
            color: AppColors.infoFg
            VTapArea { anchors.margins: -8; enabled: !viewState.busy; onTapped: viewState.next() }
        }
        // A case
        Column {
            objectName: "bvp-q-case"
            visible: viewState.kind === GstPhoneQuestionsPageState.Case
            width: parent.width
            spacing: 6
            VText { objectName: "bvp-q-title"; width: parent.width; wrapMode: Text.Wrap; text: screen.q.title || ""; font.pixelSize: 19 * screen.s; font.weight: Font.Bold; color: AppColors.textPrimary }
            VText { text: screen.q.id || ""; font.pixelSize: 11.5 * screen.s; color: AppColors.textSecondary }
            Caption { text: "ON THE PORTAL" }
            Panel {
                Repeater {
                    model: screen.q.facts || []
                    delegate: Row {
                        id: rowDelegate
                        required property var modelData
                        VText { width: 92; text: rowDelegate.modelData.label; font.pixelSize: 12.5 * screen.s; color: AppColors.textSecondary }
                        VText { width: screen.width - 48 - 28 - 92; wrapMode: Text.WrapAnywhere; text: rowDelegate.modelData.value; font.family: AppTypography.monoFamily; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
                    }
                }
                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: screen.q.amended || ""; font.pixelSize: 12.5 * screen.s; color: (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Warning)) }
            }
            BvpPhoneCard { visible: (screen.q.note || "") !== ""; width: parent.width; tone: BvpPhoneTones.Warning; body: screen.q.note || "" }
            Caption { text: "IN YOUR TALLY" }
            Panel {
                visible: (screen.q.candidates || []).length === 0
                VText { width: parent.width; wrapMode: Text.Wrap; text: "The engine names no voucher in your books for this."; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
            }
            Repeater {
                model: screen.q.candidates || []
                delegate: Panel {
                    id: panelDelegate
                    required property var modelData
                    VText { width: parent.width; wrapMode: Text.Wrap; text: panelDelegate.modelData.voucher; font.pixelSize: 14 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: panelDelegate.modelData.line; font.pixelSize: 12.5 * screen.s; color: AppColors.textPrimary }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: "same document number, same date, and the value the supplier originally filed"; font.pixelSize: 11.5 * screen.s; color: AppColors.textSecondary }
                }
            }
            Caption { text: "WHY THIS IS A QUESTION" }
            VText { width: parent.width; wrapMode: Text.Wrap; text: screen.q.why || ""; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
            Panel {
                objectName: "bvp-q-on-file"
                visible: screen.q.answered === true
                VText { width: parent.width; wrapMode: Text.Wrap; text: screen.q.onFile || ""; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: screen.q.stale || ""; font.pixelSize: 12.5 * screen.s; color: (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Warning)) }
            }
        }
        // A data issue
        Column {
            objectName: "bvp-q-issue"
            visible: viewState.kind === GstPhoneQuestionsPageState.Issue
            width: parent.width
            spacing: 6
            BvpPhonePill { label: screen.issue.severity || ""; tone: screen.issue.tone || 0 }
            VText { width: parent.width; wrapMode: Text.Wrap; text: screen.issue.headline || ""; font.pixelSize: 19 * screen.s; font.weight: Font.Bold; color: AppColors.textPrimary }
            VText { width: parent.width; wrapMode: Text.Wrap; text: screen.issue.why || ""; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
            Caption { visible: (screen.issue.rows || []).length > 0; text: "WHERE" }
            Panel {
                visible: (screen.issue.rows || []).length > 0
                Repeater {
                    model: screen.issue.rows || []
                    delegate: VText { required property var modelData; width: parent.width; wrapMode: Text.Wrap; text: modelData; font.pixelSize: 12.5 * screen.s; color: AppColors.textPrimary }
                }
            }
            BvpPhoneCard { width: parent.width; tone: BvpPhoneTones.Info; body: "Fix this in Tally. It clears by itself after the next sync - there is nothing to answer here." }
        }
        // The finished view
        Column {
            objectName: "bvp-q-finished"
            visible: viewState.kind === GstPhoneQuestionsPageState.Finished
            width: parent.width
            spacing: 10
            topPadding: 40
            WsIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: screen.done.all ? "check-circle" : "more"
                size: 48
                color: (BvpPhoneTones.revision, BvpPhoneTones.text(screen.done.all ? BvpPhoneTones.Success : BvpPhoneTones.Warning))
            }
            VText { objectName: "bvp-q-finished-line"; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: screen.done.line || ""; font.pixelSize: 16 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
            VText { visible: text !== ""; width: parent.width; horizontalAlignment: Text.AlignHCenter; wrapMode: Text.Wrap; text: screen.done.issues || ""; font.pixelSize: 13 * screen.s; color: AppColors.textSecondary }
            VText {
                objectName: "bvp-q-again"
                visible: screen.done.all === false
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Go to the ones left"
                font.pixelSize: 14 * screen.s
                font.weight: Font.Bold
                color: AppColors.infoFg
                VTapArea { anchors.margins: -8; onTapped: viewState.again() }
            }
        }
        footer: [
            VText {
                objectName: "bvp-q-refusal"
                visible: viewState.refusal !== "" && viewState.kind === GstPhoneQuestionsPageState.Case
                width: parent ? parent.width : 0
                wrapMode: Text.Wrap
                text: viewState.refusal
                font.pixelSize: 12.5 * screen.s
                color: (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Danger))
            },
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "bvp-q-yes"
                visible: viewState.kind === GstPhoneQuestionsPageState.Case
                width: parent ? parent.width : 0
                text: (screen.q.yesTicked ? "✓ " : "") + (screen.q.yes || "")
                enabled: !viewState.busy
                onTapped: viewState.yes()
            },
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "bvp-q-no"
                visible: viewState.kind === GstPhoneQuestionsPageState.Case
                width: parent ? parent.width : 0
                text: (screen.q.noTicked ? "✓ " : "") + (screen.q.no || "")
                enabled: !viewState.busy
                onTapped: viewState.no()
            },
            VText {
                objectName: "bvp-q-clear"
                visible: viewState.kind === GstPhoneQuestionsPageState.Case && screen.q.answered === true
                text: "Clear my answer"
                font.pixelSize: 14 * screen.s
                font.weight: Font.Bold
                color: AppColors.infoFg
                VTapArea { anchors.margins: -8; enabled: !viewState.busy; onTapped: viewState.clearAnswer() }
            },
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "bvp-q-next"
                visible: viewState.kind === GstPhoneQuestionsPageState.Issue
                width: parent ? parent.width : 0
                text: screen.issue.button || "Next"
                onTapped: viewState.next()
            },
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "bvp-q-back"
                visible: viewState.kind === GstPhoneQuestionsPageState.Finished
                width: parent ? parent.width : 0
                text: "Back to Books vs Portal"
                onTapped: Navigator.pop()
            }
        ]
    }
}
