pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The add-voucher wizard by hand: only a spinner while loading (under the page bar while a prompt-first wizard
// waits for its prompt), the error view with Retry after a failed load, else the page bar, the dot rail, the step head and
// body, and the totals strip with Back and the main button.
Item {
    id: screen
    objectName: "mobileAddVoucherWizardScreen"
    property bool startWithPrompt: false
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width - 32, 640)
    readonly property real bodyX: Math.round((width - bodyWidth) / 2)
    // The one wide page in place of the step frame; a resize asks again.
    readonly property bool wideShown: (viewState.wide || viewState.followWindow) && viewState.webWideFor(width)

    MobileAddVoucherWizardScreenState {
        id: viewState
        startWithPrompt: screen.startWithPrompt
        onCloseRequested: Navigator.pop()
    }
    PageDialogHost { page: screen; screenState: viewState }

    Rectangle { anchors.fill: parent; color: AppColors.background }

    ReportPage {
        id: reportFrame
        anchors.fill: parent
        reportState: viewState
        barShown: viewState.onlySpinner || !screen.wideShown
        statesOverBar: true
        defaultFailed: false
        loadingShown: viewState.onlySpinner || viewState.loading
        failedShown: !viewState.onlySpinner && !viewState.loading && viewState.errorText.length > 0
        emptyShown: false
        loadedShown: true
        // A prompt-first wizard waiting for its prompt keeps its bar, so the way back is there while it waits.
        barItem: PageBar {
            title: "New voucher"
            note: viewState.barNote
            trailingRoom: sayIt.width + 12
            VButton {
                id: sayIt
                objectName: "voucher.sayIt"
                role: VButton.Text
                look: MobileLooks.link
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Say it"
                visible: !viewState.onlySpinner
                active: viewState.canSayIt
                onTapped: viewState.sayIt()
            }
        }
        loadingContent: BusyIndicator {
            objectName: "wizardSpinner"
            anchors.centerIn: parent
            running: visible
            visible: viewState.onlySpinner || viewState.loading
        }
        // The failed load: the sentence and Retry.
        failedContent: Column {
            objectName: "wizardErrorView"
            visible: !viewState.onlySpinner && !viewState.loading && viewState.errorText.length > 0
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 14
            VText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "⚠"
                font.pixelSize: 44
                color: AppColors.dangerFg
            }
            VText {
                objectName: "wizardErrorText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: viewState.errorText
                font.pixelSize: 15 * screen.s
                color: AppColors.textPrimary
            }
            VButton {
                objectName: "wizardRetry"
                role: VButton.Text
                look: MobileLooks.link
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Retry"
                onTapped: viewState.retry()
            }
        }

        BoundLoader {
            objectName: "wizardWideLoader"
            anchors.fill: parent
            active: screen.wideShown && !viewState.onlySpinner
            sourceComponent: WizardWidePage { wizard: viewState }
        }

        Item {
            id: frame
            objectName: "wizardFrame"
            visible: viewState.ready && !viewState.onlySpinner && !screen.wideShown
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width

            // The dot rail.
            Rectangle {
                id: rail
                objectName: "wizardDotRail"
                width: parent.width
                height: railRow.implicitHeight + 20
                color: AppColors.surface
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                Row {
                    id: railRow
                    x: screen.bodyX
                    y: 10
                    width: screen.bodyWidth
                    Repeater {
                        model: viewState.dots
                        delegate: Item {
                            id: dot
                            required property int index
                            required property string dotKey
                            required property string label
                            required property string number
                            required property int look
                            required property bool connectorDone
                            width: railRow.width / viewState.stepCount
                            implicitHeight: circle.height + 6 + dotLabel.implicitHeight
                            height: implicitHeight
                            Rectangle {
                                visible: dot.index < viewState.stepCount - 1
                                x: parent.width / 2 + circle.width / 2 + 4
                                y: circle.height / 2
                                width: parent.width - circle.width - 8
                                height: 2
                                color: dot.connectorDone ? AppColors.successFg : AppColors.divider
                            }
                            VButton {
                                id: circle
                                objectName: "wizardDot-" + dot.index
                                role: VButton.Chip
                                look: MobileLooks.dot
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.round(26 * screen.s)
                                height: width
                                text: dot.number
                                accessibleName: dot.label
                                color: dot.look === 2 ? AppColors.textSecondary : AppColors.surface
                                fill: dot.look === 0 ? AppColors.successFg : dot.look === 1 ? AppColors.brandInk : AppColors.pillBg
                                onTapped: viewState.jumpTo(dot.index)
                            }
                            VText {
                                id: dotLabel
                                objectName: "wizardDotLabel-" + dot.index
                                anchors.top: circle.bottom
                                anchors.topMargin: 6
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                text: dot.label
                                font.pixelSize: 11 * screen.s
                                font.weight: dot.look === 1 ? Font.DemiBold : Font.Normal
                                color: dot.look === 1 ? AppColors.brandInk : AppColors.textSecondary
                            }
                        }
                    }
                }
            }

            Flickable {
                id: scroller
                objectName: "wizardScroll"
                anchors.top: rail.bottom
                anchors.bottom: bottomBar.top
                width: parent.width
                clip: true
                contentHeight: bodyColumn.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                onMovementStarted: Keyboard.hide()
                Column {
                    id: bodyColumn
                    x: screen.bodyX
                    y: 16
                    width: screen.bodyWidth
                    spacing: 14
                    Column {
                        width: parent.width
                        spacing: 4
                        VText {
                            objectName: "wizardStepCounter"
                            text: viewState.stepCounter
                            font.pixelSize: 11 * screen.s
                            font.letterSpacing: 1.2
                            font.weight: Font.DemiBold
                            color: AppColors.textSecondary
                        }
                        VText {
                            objectName: "wizardStepTitle"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.stepTitle
                            font.pixelSize: 22 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                        }
                        VText {
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: viewState.stepSubtitle
                            font.pixelSize: 13 * screen.s
                            lineHeight: 1.3
                            color: AppColors.textSecondary
                        }
                    }
                    BoundLoader {
                        width: parent.width
                        sourceComponent: viewState.body === MobileAddVoucherWizardScreenState.Basics ? basicsStep
                                         : viewState.body === MobileAddVoucherWizardScreenState.Lines ? linesStep
                                         : viewState.body === MobileAddVoucherWizardScreenState.Party ? partyStep
                                         : viewState.body === MobileAddVoucherWizardScreenState.Items ? itemsStep
                                         : viewState.body === MobileAddVoucherWizardScreenState.Taxes ? taxesStep
                                         : reviewStep
                    }
                }
            }

            // The totals strip and the buttons.
            Rectangle {
                id: bottomBar
                objectName: "wizardBottomBar"
                anchors.bottom: parent.bottom
                width: parent.width
                height: barColumn.implicitHeight
                color: AppColors.surface
                Rectangle { width: parent.width; height: 1; color: AppColors.divider }
                Column {
                    id: barColumn
                    width: parent.width
                    Rectangle {
                        width: parent.width
                        height: strip.implicitHeight + 16
                        color: AppColors.pillBg
                        Row {
                            id: strip
                            x: screen.bodyX
                            y: 8
                            width: screen.bodyWidth
                            Repeater {
                                model: 3
                                delegate: Column {
                                    id: pair
                                    required property int index
                                    width: strip.width / 3
                                    spacing: 2
                                    VText {
                                        width: parent.width - 8
                                        text: viewState.stripLabels[pair.index] || ""
                                        elide: Text.ElideRight
                                        font.pixelSize: 10 * screen.s
                                        font.letterSpacing: 1
                                        font.capitalization: Font.AllUppercase
                                        color: AppColors.textSecondary
                                    }
                                    VText {
                                        objectName: "wizardStrip-" + pair.index
                                        width: parent.width - 8
                                        text: viewState.stripValues[pair.index] || ""
                                        elide: Text.ElideRight
                                        font.pixelSize: 15 * screen.s
                                        font.weight: pair.index === 2 ? Font.DemiBold : Font.Normal
                                        color: AppColors.textPrimary
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        x: screen.bodyX
                        width: screen.bodyWidth
                        topPadding: 10
                        bottomPadding: 12
                        spacing: 10
                        VButton {
                            id: backButton
                            role: VButton.Secondary
                            look: MobileLooks.outline
                            objectName: "wizardBack"
                            text: "Back"
                            onTapped: viewState.goBack()
                        }
                        VButton {
                            id: mainButton
                            objectName: "wizardMain"
                            role: VButton.Primary
                            look: MobileLooks.wizardMain
                            width: parent.width - backButton.width - 10
                            active: !viewState.submitting
                            text: viewState.mainButtonText + (viewState.submitting ? "" : viewState.onLastStep ? "  ☁" : "  →")
                            onTapped: viewState.goNext()
                        }
                    }
                }
            }
        }
    }

    Component {
        id: basicsStep
        Column {
            spacing: 14
            WizardNoteStrip {
                objectName: "wizardPromptLine"
                visible: viewState.promptLineText.length > 0
                width: parent.width
                text: viewState.promptLineText
            }
            WizardNoteStrip {
                objectName: "wizardPromptIssue"
                visible: viewState.promptLineText.length > 0 && viewState.promptIssueText.length > 0
                width: parent.width
                text: viewState.promptIssueText
            }
            WizardCard {
                width: parent.width
                WizardPickerField {
                    objectName: "type"
                    width: parent.width
                    label: "Voucher type"
                    value: viewState.voucherTypeText
                    muted: viewState.voucherTypeMuted
                    bad: viewState.typeBad
                    onTapped: viewState.pickVoucherType()
                }
                WizardPickerField {
                    objectName: "date"
                    width: parent.width
                    label: "Date"
                    value: viewState.dateText
                    icon: "▦"
                    onTapped: viewState.pickVoucherDate()
                }
                WizardTextField {
                    objectName: "vno"
                    width: parent.width
                    label: "Voucher no."
                    hint: viewState.numberHint
                    bad: viewState.vnoBad
                    text: viewState.voucherNumber
                    onEdited: function(text) { viewState.voucherNumber = text }
                }
                WizardTextField {
                    objectName: "reference"
                    width: parent.width
                    label: "Reference / PO no."
                    text: viewState.reference
                    onEdited: function(text) { viewState.reference = text }
                }
            }
            WizardNoteStrip {
                width: parent.width
                text: "Sales and Purchase run five steps — party, items, GST, review. Payment, Receipt, Journal and Contra collapse to three."
            }
        }
    }

    Component {
        id: linesStep
        Column {
            spacing: 14
            Repeater {
                model: viewState.entries
                delegate: WizardEntryCard {
                    wizard: viewState
                    width: parent.width
                }
            }
            Row {
                width: parent.width
                spacing: 10
                VButton {
                    role: VButton.Secondary
                    look: MobileLooks.outline
                    objectName: "addDebitLine"
                    width: (parent.width - 10) / 2
                    text: "Add debit line"
                    onTapped: viewState.addEntry(true)
                }
                VButton {
                    role: VButton.Secondary
                    look: MobileLooks.outline
                    objectName: "addCreditLine"
                    width: (parent.width - 10) / 2
                    text: "Add credit line"
                    onTapped: viewState.addEntry(false)
                }
            }
            WizardNoteStrip {
                width: parent.width
                text: "Debit total must equal credit total before you can continue. Bill-wise ledgers get one reference for the full line amount."
            }
        }
    }

    Component { id: partyStep; WizardPartyStep { party: viewState.partyStep } }
    Component { id: itemsStep; WizardItemsStep { items: viewState.itemsStep } }
    Component { id: taxesStep; WizardTaxesStep { taxes: viewState.taxesStep } }
    Component { id: reviewStep; WizardReviewStep { review: viewState.reviewStep; wizard: viewState } }

    Component.onCompleted: viewState.start()
}
