pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.VoucherPrompt

// The voucher prompt: the top bar with back or close, the busy line, the stage view, the toast and the
// action bar, centred and at most 520 wide. The wizard opens it with its `opening` record.
Item {
    id: screen
    objectName: "voucherPromptScreen"
    property alias screenState: viewState
    property var opening
    readonly property real s: AppTypography.scale
    // Back closes an open sheet; inside reading, review and tally it is a step back, not leaving the page.
    function takeBack() {
        const sheets = viewState.sheets
        if (sheets.textOpen) { sheets.closeText(); return true }
        if (sheets.dateOpen) { if (sheets.calendarOpen) sheets.closeCalendar(); else sheets.closeDate(); return true }
        if (sheets.pickerOpen) { sheets.closePicker(); return true }
        if (sheets.choiceOpen) { sheets.closeChoice(); return true }
        if (sheets.numberOpen) { sheets.closeNumber(); return true }
        if (sheets.postOpen) { sheets.postAction("back"); return true }
        if (sheets.balanceInfoOpen) { sheets.closeBalanceInfo(); return true }
        if (viewState.stage === VoucherPromptScreenState.Compose || viewState.stage === VoucherPromptScreenState.After)
            return false
        viewState.back()
        return true
    }

    VoucherPromptScreenState {
        id: viewState
        screenWidth: screen.width
        textScale: AppTypography.scale
        onCloseRequested: {
            if (Navigator.depth > 1) Navigator.pop()
            else if (viewState.stage === VoucherPromptScreenState.After) viewState.newEntry()
        }
    }
    Component.onCompleted: { viewState.open(screen.opening); viewState.start() }

    Rectangle { anchors.fill: parent; color: AppColors.background }

    Item {
        id: frame
        width: Math.min(parent.width, 520)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        Rectangle {
            id: topBar
            objectName: "voucher.topBar"
            width: parent.width
            height: Math.max(56, titleText.implicitHeight + 16)
            color: AppColors.surface
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.line }
            VButton {
                id: backButton
                objectName: "backButton"
                role: VButton.Icon
                look: PromptLooks.mark
                x: 6
                anchors.verticalCenter: parent.verticalCenter
                iconSize: 22 * screen.s
                iconName: viewState.backIsClose ? "✕" : "‹"
                tip: viewState.backIsClose ? "Close" : "Back"
                onTapped: viewState.back()
            }
            VText {
                id: titleText
                objectName: "voucher.title"
                anchors.left: backButton.right
                anchors.leftMargin: 4
                anchors.right: companyText.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: viewState.title
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 12
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 18 * screen.s
                font.weight: Font.Bold
                color: AppColors.textPrimary
            }
            VText {
                id: companyText
                objectName: "voucher.company"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 140)
                elide: Text.ElideRight
                maximumLineCount: 1
                text: viewState.companyName
                font.pixelSize: 13 * screen.s
                color: AppColors.textSecondary
            }
        }
        Item {
            id: busyBand
            anchors.top: topBar.bottom
            width: parent.width
            height: 3
            ProgressBar {
                anchors.fill: parent
                visible: viewState.busyLine
                indeterminate: true
            }
        }

        Item {
            id: stageArea
            anchors.top: busyBand.bottom
            anchors.bottom: toast.top
            width: parent.width

            VText {
                objectName: "voucher.openingError"
                visible: viewState.openingError !== ""
                anchors.centerIn: parent
                width: parent.width - 48
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: viewState.openingError
                font.pixelSize: 15 * screen.s
                color: AppColors.textPrimary
            }
            PromptComposeView {
                anchors.fill: parent
                viewState: viewState
                visible: viewState.openingError === "" && viewState.stage === VoucherPromptScreenState.Compose
            }
            PromptReadingView {
                anchors.fill: parent
                viewState: viewState
                visible: viewState.stage === VoucherPromptScreenState.Reading
            }
            PromptQuestionView {
                anchors.fill: parent
                viewState: viewState
                visible: viewState.stage === VoucherPromptScreenState.Review && viewState.question.shown
                         && !viewState.entry.reviewShown && !viewState.settlement.shown && !viewState.batchPage.shown
            }
            // One page per editor key: a new prefix or party starts afresh.
            Repeater {
                model: viewState.stage === VoucherPromptScreenState.Review && viewState.settlement.shown
                       ? [viewState.settlement.editorKey] : []
                delegate: PromptBillSettlementView {
                    width: parent ? parent.width : 0
                    height: parent ? parent.height : 0
                    viewState: screen.screenState
                }
            }
            // The batch page, one editor per entry.
            Repeater {
                model: viewState.stage === VoucherPromptScreenState.Review && viewState.batchPage.shown
                       ? [viewState.batchPage.editorKey] : []
                delegate: PromptBatchAllocationsView {
                    width: parent ? parent.width : 0
                    height: parent ? parent.height : 0
                    viewState: screen.screenState
                }
            }
            PromptEntryView {
                anchors.fill: parent
                viewState: viewState
                visible: viewState.stage === VoucherPromptScreenState.Review && !viewState.settlement.shown
                         && !viewState.batchPage.shown
                         && (!viewState.question.shown || viewState.entry.reviewShown)
            }
            PromptAfterView {
                anchors.fill: parent
                viewState: viewState
                visible: viewState.stage === VoucherPromptScreenState.After
            }
            Flow {
                id: pairChips
                objectName: "pair.tally.chips"
                x: 16
                y: visible ? 10 : 0
                width: parent.width - 32
                spacing: 8
                visible: viewState.stage === VoucherPromptScreenState.Tally && viewState.pairChips.length >= 2
                height: visible ? implicitHeight : 0
                Repeater {
                    model: pairChips.visible ? viewState.pairChips : []
                    delegate: VButton {
                        id: chip
                        required property string modelData
                        required property int index
                        readonly property bool chosen: index === viewState.pairIndex
                        objectName: "pair.tally." + index
                        role: VButton.Chip
                        look: chip.chosen ? PromptLooks.pairChosen : PromptLooks.pair
                        text: chip.modelData
                        onTapped: viewState.pairIndex = index
                    }
                }
            }
            Item {
                objectName: pairChips.visible ? "pair.tally.view." + viewState.pairIndex : "voucher.tallyArea"
                anchors.top: pairChips.bottom
                anchors.topMargin: pairChips.visible ? 6 : 0
                anchors.bottom: parent.bottom
                width: parent.width
                visible: viewState.stage === VoucherPromptScreenState.Tally
                TallyVoucherView {
                    anchors.fill: parent
                    tv: viewState.tally
                }
            }
        }

        Rectangle {
            id: toast
            objectName: "voucher.toast"
            anchors.bottom: actionBar.top
            anchors.bottomMargin: visible ? 8 : 0
            x: 16
            width: parent.width - 32
            visible: viewState.toastText !== ""
            height: visible ? Math.max(48, toastText.implicitHeight + 24) : 0
            radius: 12
            color: viewState.toastWarning ? AppColors.warningBg : AppColors.textPrimary
            VText {
                id: toastText
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28 - toastAction.width
                wrapMode: Text.Wrap
                text: viewState.toastText
                font.pixelSize: 14 * screen.s
                font.weight: Font.DemiBold
                color: viewState.toastWarning ? AppColors.warningFg : AppColors.background
            }
            VButton {
                id: toastAction
                objectName: viewState.toastHasAction ? "voucher.undo" : "voucher.toastClose"
                role: VButton.Text
                look: PromptLooks.link
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                minWidth: 64
                minHeight: 44
                text: viewState.toastHasAction ? "Undo" : "✕"
                font: Qt.font({ family: viewState.toastHasAction ? "Inter" : "DejaVu Sans", pixelSize: 15 * screen.s, weight: Font.ExtraBold })
                color: viewState.toastWarning ? AppColors.warningFg : AppColors.background
                pressFill: "transparent"
                onTapped: viewState.toastHasAction ? viewState.toastUndo() : viewState.hideToast()
            }
        }

        PromptBar {
            id: actionBar
            anchors.bottom: parent.bottom
            width: parent.width
            viewState: viewState
        }

        PromptNumberSheet {
            anchors.bottom: parent.bottom
            width: parent.width
            viewState: viewState
        }
        PromptTextSheet { viewState: viewState }
        PromptDateSheet { viewState: viewState }
        PromptItemSheet { viewState: viewState }
        PromptDetailSheet { viewState: viewState }
        PromptPickerSheet { viewState: viewState }
        PromptChoiceSheet { viewState: viewState }
        PromptPostCheckSheet { viewState: viewState }
        PromptBalanceInfoSheet { viewState: viewState }
    }
}
