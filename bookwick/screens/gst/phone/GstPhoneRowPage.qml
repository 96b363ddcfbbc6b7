pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// One bill of a Books vs Portal list: its state, why it sits where it is, the remark block, the two sides,
// the chips, the narration and the decisions on file; a swipe or "Next bill" walks the list.
Item {
    id: screen
    objectName: "gstPhoneRowPage"
    property alias screenState: viewState
    property GstPhoneBooksMatchScreenState review
    property var rows: []
    property int initial: 0
    readonly property real s: AppTypography.scale
    GstPhoneRowPageState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: { viewState.open(screen.review, screen.rows, screen.initial); viewState.start() }
    Component.onDestruction: viewState.setShown(false)

    component Heading: VText {
        width: parent ? parent.width : 0
        topPadding: 10
        font.pixelSize: 12 * screen.s
        font.weight: Font.Bold
        font.letterSpacing: 0.6
        font.capitalization: Font.AllUppercase
        color: AppColors.textSecondary
    }

    GstPhonePage {
        id: frame
        anchors.fill: parent
        title: viewState.title
        DragHandler {
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            onActiveChanged: if (!active) {
                if (centroid.position.x - centroid.pressPosition.x < -60) viewState.next()
                else if (centroid.position.x - centroid.pressPosition.x > 60) viewState.previous()
            }
        }
        Row {
            width: parent.width
            spacing: 8
            VText {
                objectName: "bvp-row-supplier"
                width: parent.width - statePill.width - 8
                text: viewState.supplier
                wrapMode: Text.Wrap
                font.pixelSize: 20 * screen.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            BvpPhonePill { id: statePill; objectName: "bvp-row-state"; label: viewState.stateWords; tone: viewState.stateTone }
        }
        VText {
            text: viewState.gstin
            font.family: AppTypography.monoFamily
            font.pixelSize: 13 * screen.s
            color: AppColors.textSecondary
        }
        Item { width: 1; height: 8 }
        VText {
            objectName: "bvp-row-why"
            width: parent.width
            wrapMode: Text.Wrap
            text: viewState.why
            font.pixelSize: 15.5 * screen.s
            color: AppColors.textPrimary
        }
        Item { width: 1; height: 8 }
        Rectangle {
            objectName: "bvp-row-lead"
            visible: viewState.lead.shown
            width: parent.width
            height: leadCol.implicitHeight + 20
            radius: 12
            color: "transparent"
            border.color: AppColors.divider
            Column {
                id: leadCol
                x: 10; y: 10
                width: parent.width - 20
                spacing: 6
                BvpPhonePill { label: viewState.lead.label || ""; tone: viewState.lead.tone || 0 }
                VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.lead.meaning || ""; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
            }
        }
        Heading { text: "Remark" }
        // The remark block in its faces.
        Rectangle {
            objectName: "bvp-row-decided"
            visible: viewState.face === GstPhoneRowPageState.Decided
            width: parent.width
            height: decidedCol.implicitHeight + 20
            radius: 12
            color: (BvpPhoneTones.revision, BvpPhoneTones.background(viewState.remarkTone))
            Column {
                id: decidedCol
                x: 12; y: 10
                width: parent.width - 24 - changeText.width
                VText { objectName: "bvp-row-remark-text"; width: parent.width; wrapMode: Text.Wrap; text: viewState.remarkText; font.pixelSize: 15 * screen.s; font.weight: Font.Bold; color: (BvpPhoneTones.revision, BvpPhoneTones.text(viewState.remarkTone)) }
                VText { width: parent.width; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: viewState.remarkSub; font.pixelSize: 12.5 * screen.s; color: (BvpPhoneTones.revision, BvpPhoneTones.text(viewState.remarkTone)) }
            }
            VText {
                id: changeText
                objectName: "bvp-row-change"
                visible: !(screen.review && screen.review.readOnly)
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Change"
                opacity: viewState.busy ? 0.5 : 1
                font.pixelSize: 14 * screen.s
                font.weight: Font.Bold
                color: AppColors.infoFg
                VTapArea { anchors.margins: -8; enabled: !viewState.busy; onTapped: viewState.change() }
            }
        }
        Column {
            objectName: "bvp-row-suggested"
            visible: viewState.face === GstPhoneRowPageState.Suggested
            width: parent.width
            spacing: 8
            Rectangle {
                width: parent.width
                height: sugCol.implicitHeight + 20
                radius: 12
                color: (BvpPhoneTones.revision, BvpPhoneTones.background(viewState.remarkTone))
                Column {
                    id: sugCol
                    x: 12; y: 10
                    width: parent.width - 24
                    VText { text: "The app suggests"; font.pixelSize: 12 * screen.s; color: (BvpPhoneTones.revision, BvpPhoneTones.text(viewState.remarkTone)) }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.suggestedTitle; font.pixelSize: 15 * screen.s; font.weight: Font.Bold; color: (BvpPhoneTones.revision, BvpPhoneTones.text(viewState.remarkTone)) }
                    VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.suggestedWhy; font.pixelSize: 12.5 * screen.s; color: AppColors.textPrimary }
                }
            }
            // Side by side; stacked when large text would cut the labels.
            Flow {
                width: parent.width
                spacing: 8
                readonly property real half: screen.s >= 1.25 ? width : (width - 8) / 2
                VButton { role: VButton.Primary; look: OnbLooks.phone; objectName: "bvp-row-ok"; width: parent.half; text: "OK"; enabled: !viewState.busy; onTapped: viewState.acceptSuggestion() }
                VButton { role: VButton.Primary; look: OnbLooks.phone; objectName: "bvp-row-another"; width: parent.half; text: "Another reason"; enabled: !viewState.busy; onTapped: viewState.change() }
            }
        }
        Column {
            objectName: "bvp-row-pick"
            visible: viewState.face === GstPhoneRowPageState.Pick
            width: parent.width
            spacing: 6
            VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.question; font.pixelSize: 15 * screen.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
            Repeater {
                model: viewState.reasons
                delegate: Rectangle {
                    id: rectangleDelegate
                    required property var model
                    required property int index
                    objectName: "bvp-row-reason-" + index
                    width: parent.width
                    height: rt.implicitHeight + 20
                    radius: 10
                    color: AppColors.surface
                    border.color: AppColors.divider
                    opacity: viewState.busy ? 0.5 : 1
                    Rectangle { x: 12; anchors.verticalCenter: parent.verticalCenter; width: 8; height: 8; radius: 4; color: (BvpPhoneTones.revision, BvpPhoneTones.text(rectangleDelegate.model.tone)) }
                    VText { id: rt; x: 28; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 40; wrapMode: Text.Wrap; text: rectangleDelegate.model.title; font.pixelSize: 14 * screen.s; color: AppColors.textPrimary }
                    VTapArea { enabled: !viewState.busy; onTapped: viewState.pickReason(rectangleDelegate.index) }
                }
            }
            Rectangle {
                objectName: "bvp-row-own"
                width: parent.width
                height: ot.implicitHeight + 20
                radius: 10
                color: AppColors.surface
                border.color: AppColors.divider
                opacity: viewState.busy ? 0.5 : 1
                VText { id: ot; x: 28; anchors.verticalCenter: parent.verticalCenter; text: "Something else, write it"; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary }
                VTapArea { enabled: !viewState.busy; onTapped: viewState.writeOwn() }
            }
        }
        VText {
            objectName: "bvp-row-flag"
            visible: viewState.face === GstPhoneRowPageState.Flag
            text: "Anything wrong with this pair?"
            opacity: viewState.busy ? 0.5 : 1
            font.pixelSize: 14 * screen.s
            font.weight: Font.Bold
            color: AppColors.infoFg
            VTapArea { anchors.margins: -8; enabled: !viewState.busy; onTapped: viewState.change() }
        }
        Item { width: 1; height: 8 }
        BvpPhoneCard {
            visible: viewState.provisionalTitle !== ""
            tone: BvpPhoneTones.Info
            title: viewState.provisionalTitle
            body: viewState.provisionalBody
        }
        BvpPhoneCard {
            visible: viewState.settled !== ""
            tone: BvpPhoneTones.Neutral
            title: "Settled by a rule — not counted"
            body: viewState.settled
        }
        Heading { text: "Your books and the portal" }
        Column {
            objectName: "bvp-row-sides"
            width: parent.width
            spacing: 4
            Row {
                width: parent.width
                VText { width: parent.width * 0.3; text: " " }
                VText { width: parent.width * 0.35; text: "Your books"; font.pixelSize: 12 * screen.s; font.weight: Font.Bold; color: AppColors.textSecondary }
                VText { width: parent.width * 0.35; text: "Portal"; font.pixelSize: 12 * screen.s; font.weight: Font.Bold; color: AppColors.textSecondary }
            }
            Repeater {
                model: viewState.sideLines
                delegate: Row {
                    id: rowDelegate
                    required property var model
                    width: parent.width
                    VText { width: parent.width * 0.3; wrapMode: Text.Wrap; text: rowDelegate.model.label; font.pixelSize: 12.5 * screen.s; color: AppColors.textSecondary }
                    VText { width: parent.width * 0.35; wrapMode: Text.WrapAnywhere; text: rowDelegate.model.books; font.pixelSize: 13 * screen.s; color: rowDelegate.model.differs ? (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Warning)) : AppColors.textPrimary }
                    VText { width: parent.width * 0.35; wrapMode: Text.WrapAnywhere; text: rowDelegate.model.portal; font.pixelSize: 13 * screen.s; color: rowDelegate.model.differs ? (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Warning)) : AppColors.textPrimary }
                }
            }
        }
        Heading { visible: viewState.moreChips.count > 0; text: "More about this bill" }
        Repeater {
            model: viewState.moreChips
            delegate: Column {
                id: columnDelegate
                required property var model
                width: parent.width
                spacing: 4
                BvpPhonePill { label: columnDelegate.model.label; tone: columnDelegate.model.tone }
                VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: columnDelegate.model.meaning; font.pixelSize: 12.5 * screen.s; color: AppColors.textPrimary }
            }
        }
        Heading { visible: viewState.narration !== ""; text: "Narration" }
        VText { visible: viewState.narration !== ""; width: parent.width; wrapMode: Text.Wrap; font.italic: true; text: viewState.narration; font.pixelSize: 13 * screen.s; color: AppColors.textPrimary }
        Heading { text: "Decisions on this row" }
        VText {
            objectName: "bvp-row-history-state"
            visible: viewState.historyState !== GstPhoneRowPageState.Shown
            text: viewState.historyState === GstPhoneRowPageState.Reading ? "Reading…"
                  : viewState.historyState === GstPhoneRowPageState.Failed ? "The history could not be read."
                  : "Nobody has decided this row yet."
            font.pixelSize: 13 * screen.s
            color: viewState.historyState === GstPhoneRowPageState.Failed ? (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Danger)) : AppColors.textSecondary
        }
        Column {
            objectName: "bvp-row-timeline"
            visible: viewState.historyState === GstPhoneRowPageState.Shown
            width: parent.width
            spacing: 8
            Repeater {
                model: viewState.timeline
                delegate: Item {
                    id: itemDelegate
                    required property var model
                    width: parent.width
                    height: tcol.implicitHeight + 4
                    Rectangle { y: 6; width: 8; height: 8; radius: 4; color: (BvpPhoneTones.revision, BvpPhoneTones.text(itemDelegate.model.tone)) }
                    Column {
                        id: tcol
                        x: 16
                        width: parent.width - 16 - tw.width - 8
                        VText { width: parent.width; wrapMode: Text.Wrap; text: itemDelegate.model.main; font.pixelSize: 13.5 * screen.s; font.weight: Font.Bold; color: AppColors.textPrimary }
                        VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: itemDelegate.model.sub; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                    }
                    VText { id: tw; anchors.right: parent.right; text: itemDelegate.model.when; font.family: AppTypography.monoFamily; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
                }
            }
            VText {
                objectName: "bvp-row-timeline-more"
                visible: text !== ""
                text: viewState.timelineButton
                font.pixelSize: 13.5 * screen.s
                font.weight: Font.Bold
                color: AppColors.infoFg
                VTapArea { anchors.margins: -8; onTapped: viewState.toggleTimeline() }
            }
            VText { visible: text !== ""; text: viewState.allBy; font.pixelSize: 12 * screen.s; color: AppColors.textSecondary }
        }
        footer: [
            VText {
                visible: viewState.keyReason !== ""
                width: parent ? parent.width : 0
                wrapMode: Text.Wrap
                text: viewState.keyReason
                font.pixelSize: 12.5 * screen.s
                color: AppColors.textPrimary
            },
            VText {
                objectName: "bvp-row-refusal"
                visible: viewState.refusal !== ""
                width: parent ? parent.width : 0
                wrapMode: Text.Wrap
                text: viewState.refusal
                font.pixelSize: 12.5 * screen.s
                color: (BvpPhoneTones.revision, BvpPhoneTones.text(BvpPhoneTones.Danger))
            },
            VButton {
                role: VButton.Primary
                look: OnbLooks.phone
                objectName: "bvp-row-next"
                width: parent ? parent.width : 0
                text: viewState.isLast ? "Last bill — back to the list" : "Next bill"
                onTapped: { if (viewState.isLast) Navigator.pop(); else viewState.next() }
            }
        ]
    }
}
