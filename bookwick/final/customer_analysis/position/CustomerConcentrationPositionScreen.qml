import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerPosition
import Velmora.Final.Shared

// "Customer concentration": the customer's share of the company's sales for the year to date and of all
// customer outstanding at a position date.
//   companyGuid, ledgerGuid, companyName, customer / customerName, fromYmd, toYmd, call / api / rpc.
Rectangle {
    id: screen
    objectName: "customerConcentrationPositionScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string companyName
    property string customer
    property string customerName
    property string fromYmd
    property string toYmd
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    CustomerConcentrationPositionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, companyName: companyName,
                                            customer: customer, customerName: customerName, fromYmd: fromYmd,
                                            toYmd: toYmd, call: call, api: api, rpc: rpc })
    Component.onDestruction: viewState.setShown(false)

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        topBar: Component { PageBar { look: QbLooks.bar; title: "Customer concentration"; titleName: "concentration-title"; titleLines: 2; color: AppColors.card } }
        loadingShown: viewState.loading
        loadedShown: viewState.loadedShown
        loadingContent: BusyIndicator {
            objectName: "concentration-loading"
            anchors.centerIn: parent
            running: viewState.loading
            visible: running
        }
        failedContent: RetryPrompt {
            readonly property var sentenceStyle: AppTypography.style("reportBody", AppTypography.context, undefined, undefined,
                                                                  undefined, Font.Normal)
            anchors.centerIn: parent
            width: screen.bodyWidth
            spacing: 12
            text: "Customer concentration could not be read."
            textName: "concentration-failed"
            textFont: sentenceStyle.font
            textColor: sentenceStyle.color
            actionName: "concentration-retry"
            actionLook: FinalLooks.retryBox
            onRetried: viewState.retry()
        }

        Flickable {
            objectName: "concentration-position-scroll"
            anchors.fill: parent
            clip: true
            contentHeight: body.height + 40
            Column {
                id: body
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 0
                StyledText { role: "reportTitle"; width: parent.width; wrapMode: Text.Wrap; text: viewState.customerName }
                Item { width: 1; height: 4 }
                StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName }
                Item { width: 1; height: 18 }
                Rectangle {
                    objectName: "concentration-position-date"
                    width: Math.min(parent.width, chip.implicitWidth + 48)
                    height: Math.max(44, chip.implicitHeight + 16)
                    radius: height / 2
                    color: AppColors.fill
                    StyledText {
                        id: chip
                        x: 16
                        width: parent.width - 44
                        anchors.verticalCenter: parent.verticalCenter
                        role: "reportName"
                        wrapMode: Text.Wrap
                        text: viewState.periodChip
                    }
                    StyledText {
                        anchors.right: parent.right; anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        role: "reportName"; color: AppColors.ink
                        text: "▾"
                    }
                    VTapArea { Accessible.name: "Choose position date"; onTapped: viewState.chooseDate() }
                }
                Item { width: 1; height: 18 }
                StyledText { role: "reportKicker"; text: "VELMORA’S ANSWER" }
                Item { width: 1; height: 12 }
                StyledText {
                    objectName: "concentration-headline"
                    role: "reportTitle"; size: 21
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.salesHeadline
                }
                StyledText {
                    role: "reportTitle"; size: 21
                    color: AppColors.reportSupport
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.outstandingHeadline
                }
                Item { width: 1; height: 18 }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item { width: 1; height: 18 }
                ShareSection { figures: viewState.sales; keyPart: "sales"; barColor: AppColors.base(OnbKit.Income) }
                Item { width: 1; height: 18 }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item { width: 1; height: 18 }
                ShareSection { figures: viewState.outstanding; keyPart: "outstanding"; barColor: AppColors.base(OnbKit.Neutral) }
                Item { width: 1; height: 18 }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item {
                    id: how
                    property bool open: false
                    width: parent.width
                    height: 48
                    StyledText {
                        anchors.verticalCenter: parent.verticalCenter
                        role: "reportAction"; tint: AppColors.accent
                        text: "How are these shares calculated?"
                    }
                    VTapArea { Accessible.name: "How are these shares calculated?"; onTapped: how.open = !how.open }
                }
                StyledText {
                    objectName: "concentration-position-workings"
                    visible: how.open
                    role: "reportBody"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: viewState.explanation
                }
            }
        }
    }

    component ShareSection: Column {
        id: section
        property var figures: ({})
        property string keyPart
        property color barColor
        width: parent ? parent.width : 0
        spacing: 0
        Flow {
            width: parent.width
            spacing: 12
            StyledText { role: "reportSection"; text: section.figures.heading || "" }
            StyledText { role: "reportBody"; text: section.figures.periodLine || "" }
        }
        Item { width: 1; height: 4 }
        StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: section.figures.basisLine || "" }
        Item { width: 1; height: 18 }
        StyledText {
            objectName: "concentration-position-" + section.keyPart + "-share"
            role: "reportHero"; size: 27
            text: section.figures.share || ""
        }
        Item { visible: !!section.figures.fillShown; width: 1; height: 12 }
        Rectangle {
            visible: !!section.figures.fillShown
            width: parent.width
            height: 10
            radius: 4
            color: AppColors.track
            Accessible.name: (section.figures.heading || "") + " " + (section.figures.share || "")
            Rectangle {
                width: parent.width * (section.figures.fill || 0)
                height: parent.height
                radius: 4
                color: section.barColor
            }
        }
        Item { visible: !!section.figures.reasonShown; width: 1; height: 12 }
        StyledText {
            visible: !!section.figures.reasonShown
            role: "reportBody"
            width: parent.width
            wrapMode: Text.Wrap
            text: section.figures.reason || ""
        }
        Item { visible: !!section.figures.amountsShown; width: 1; height: 18 }
        StyledText {
            objectName: "concentration-position-" + section.keyPart + "-compact"
            visible: !!section.figures.amountsShown
            role: "reportName"
            width: parent.width
            wrapMode: Text.Wrap
            text: section.figures.compactLine || ""
        }
        Item { visible: !!section.figures.amountsShown; width: 1; height: 3 }
        Flow {
            visible: !!section.figures.amountsShown
            width: parent.width
            spacing: 0
            QbExactAmount { width: implicitWidth; text: section.figures.customerExact || "" }
            StyledText { role: "reportExact"; text: " of " }
            QbExactAmount { width: implicitWidth; text: section.figures.companyExact || "" }
        }
    }
}
