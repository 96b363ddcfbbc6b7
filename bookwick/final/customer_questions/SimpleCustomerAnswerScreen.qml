import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerQuestions

// A one-figure customer answer: the question, company and customer, then the answer card, its explanation
// and the retry when the read or the focused section failed.
//   listingId, wording, answerFocus, companyGuid, ledgerGuid, fromYmd, toYmd, companyName, customer, api / call.
Rectangle {
    id: screen
    objectName: "simpleCustomerAnswerScreen"
    property alias screenState: viewState
    property string listingId
    property string wording
    property string answerFocus  // the router's "focus" is the listing's: the state reads it from listingId
    property string companyGuid
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    property string companyName
    property string customer
    property var api: undefined
    property var call: undefined
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    SimpleCustomerAnswerScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function open() {
        viewState.open({ listingId: listingId, wording: wording, focus: answerFocus, companyGuid: companyGuid, ledgerGuid: ledgerGuid,
                         fromYmd: fromYmd, toYmd: toYmd, companyName: companyName, customer: customer, api: api, call: call })
    }
    Component.onCompleted: open()
    Component.onDestruction: viewState.setShown(false)
    onLedgerGuidChanged: if (viewState.shown) open()
    onFromYmdChanged: if (viewState.shown) open()
    onToYmdChanged: if (viewState.shown) open()
    onAnswerFocusChanged: if (viewState.shown) open()

    component Line: StyledText {
        role: "reportBody"
        width: parent ? parent.width : 0
        wrapMode: Text.Wrap
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        topBar: Component { PageBar { look: QbLooks.bar; title: "Answer"; titleName: "simpleAnswerTitle" } }
        reportState: viewState
        inlineStates: true

        Flickable {
            anchors.fill: parent
            contentHeight: column.height + 32
            clip: true
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 10
                Line { objectName: "simpleAnswerWording"; role: "labelStrong"; text: viewState.wording }
                Line { role: "caption"; visible: text !== ""; text: viewState.companyName }
                Line { objectName: "simpleAnswerCustomer"; role: "title"; text: viewState.customerName }
                Line { role: "caption"; text: "From synced Tally books. Latest sync date is not available here." }
                Rectangle {
                    objectName: "simpleAnswerLoading"
                    visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                    width: parent.width
                    height: 3
                    color: AppColors.accent
                }
                Column {
                    objectName: "simpleAnswerFailed"
                    visible: viewState.status === ScreenState.Failed
                    width: parent.width
                    spacing: 8
                    Line { text: "This answer could not be read. Please try again." }
                    RetryAction {
                        objectName: "simpleAnswerRetry"
                        // The kit's text link: its words in the strong label style, underlined in the border colour.
                        readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                        font: look.font; color: look.color
                        padding: 0; minHeight: 0
                        Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                        onRetried: viewState.retry()
                    }
                }
                SimpleAnswerCard {
                    visible: viewState.status === ScreenState.Loaded
                    width: parent.width
                    hasFigure: viewState.hasFigure
                    exact: viewState.exact
                    exactAmount: viewState.exactAmount
                    compactAmount: viewState.compactAmount
                    direction: viewState.direction
                    metadata: viewState.metadata
                    basis: viewState.basis
                    reason: viewState.reason
                    missingText: viewState.missingText
                    ready: viewState.ready
                    onOpenSnapshot: viewState.snapshot()
                    onShowEntries: viewState.proof()
                }
                OnbTextAction {
                    objectName: "simpleAnswerAbout"
                    visible: viewState.status === ScreenState.Loaded && viewState.hasExplanations
                    label: "How is this worked out?"
                    Accessible.name: "How is this worked out?"
                    onTapped: viewState.about()
                }
                RetryAction {
                    objectName: "simpleAnswerSectionRetry"
                    visible: viewState.status === ScreenState.Loaded && viewState.sectionFailed
                    // The kit's text link: its words in the strong label style, underlined in the border colour.
                    readonly property var look: AppTypography.style("labelStrong", AppTypography.context)
                    font: look.font; color: look.color
                    padding: 0; minHeight: 0
                    Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                    onRetried: viewState.retry()
                }
            }
        }
    }
}
