pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.SupplierSnapshot

// A sheet of the supplier snapshot as a full page: the evidence of purchases or payments, the working of the
// closing balance, or his ledger for the period (read here). One scrolling list of parts.
//   kind ("purchases", "payments", "closing", "ledger"), companyGuid, ledgerGuid, fromDate, toDate,
//   companyName, supplierName; snapshot (the reply, from C++), rpc (optional).
Rectangle {
    id: screen
    objectName: "supplierSheetScreen"
    property alias screenState: viewState
    property string kind
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string companyName
    property string supplierName
    property var snapshot: undefined
    property var rpc: undefined
    color: AppColors.page

    SupplierSheetState { id: viewState }
    Component.onCompleted: viewState.open({ kind: kind, companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate,
                                            toDate: toDate, companyName: companyName, supplierName: supplierName,
                                            snapshot: snapshot, rpc: rpc })

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { look: QbLooks.bar; title: viewState.title; titleName: "supplierSheetTitle" }
        statesOverBar: true
        defaultFailed: false
        loadingShown: viewState.busy
        failedShown: !viewState.busy && viewState.failed
        emptyShown: false
        loadedShown: !viewState.busy && !viewState.failed
        loadingContent: BusyIndicator { objectName: "supplierSheetBusy"; visible: viewState.busy; anchors.centerIn: parent }
        failedContent: VButton {
            role: VButton.Footer
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: "supplierLedgerRetry"
            anchors.centerIn: parent
            width: Math.min(screen.width - 32, 480)
            text: viewState.failedText
            onTapped: viewState.retry()
        }

        ListView {
            id: list
            objectName: "supplierSheetList"
            anchors.fill: parent
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            topMargin: 16
            bottomMargin: 16
            spacing: 10
            ScrollBar.vertical: ScrollBar {}
            model: viewState.parts
            delegate: Item {
                id: part
                required property string partKey
                required property int kind
                required property string words
                required property string value
                required property string side
                required property bool prominent
                required property string icon
                required property string firstAmount
                required property string firstLabel
                required property string secondAmount
                required property string secondLabel
                required property string guid
                x: Math.max(16, (list.width - 760) / 2 + 16)
                width: Math.min(list.width, 760) - 32
                height: loader.item ? loader.item.implicitHeight : 0
                BoundLoader {
                    id: loader
                    width: parent.width
                    sourceComponent: [titlePart, captionPart, headingPart, balancePart, figurePart, notePart, entryPart, buttonPart, workingsPart][part.kind]
                }
                Component {
                    id: titlePart
                    StyledText { objectName: part.partKey; width: part.width; wrapMode: Text.Wrap; role: "reportTitle"; text: part.words }
                }
                Component {
                    id: captionPart
                    StyledText { objectName: part.partKey; width: part.width; wrapMode: Text.Wrap; role: "caption"; text: part.words }
                }
                Component {
                    id: headingPart
                    StyledText { objectName: part.partKey; width: part.width; wrapMode: Text.Wrap; role: "reportSection"; text: part.words }
                }
                Component {
                    id: balancePart
                    Row {
                        objectName: part.partKey
                        width: part.width
                        spacing: 6
                        QbExactAmount { objectName: part.partKey + "-amount"; width: implicitWidth; text: part.value }
                        StyledText { role: "caption"; text: part.side }
                    }
                }
                Component {
                    id: figurePart
                    OnbCard {
                        objectName: part.partKey
                        width: part.width
                        Column {
                            width: parent.width
                            spacing: 4
                            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "label"; text: part.words }
                            QbExactAmount { objectName: part.partKey + "-amount"; width: parent.width; wrap: true; prominent: part.prominent; text: part.value }
                        }
                    }
                }
                Component {
                    id: notePart
                    StyledText { objectName: part.partKey; width: part.width; wrapMode: Text.Wrap; role: "reportBody"; text: part.words }
                }
                Component {
                    id: entryPart
                    SupplierEntryRow {
                        width: part.width
                        partKey: part.partKey
                        icon: part.icon
                        words: part.words
                        value: part.value
                        firstAmount: part.firstAmount
                        firstLabel: part.firstLabel
                        secondAmount: part.secondAmount
                        secondLabel: part.secondLabel
                        guid: part.guid
                        onTapped: viewState.openEntry(part.guid)
                    }
                }
                Component {
                    id: workingsPart
                    // The closing's workings: the opening line, then credits and debits, in one card.
                    OnbCard {
                        objectName: part.partKey
                        width: part.width
                        Column {
                            width: parent.width
                            spacing: 4
                            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "label"; text: part.words }
                            Flow {
                                width: parent.width
                                spacing: 6
                                QbExactAmount { objectName: "closing-opening-amount"; width: Math.min(implicitWidth, parent.width); wrap: true; text: part.value }
                                StyledText { role: "caption"; text: part.side; visible: text.length > 0 }
                            }
                            Item { width: 1; height: 8 }
                            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "label"; text: part.firstLabel }
                            QbExactAmount { objectName: "closing-credits-amount"; width: parent.width; wrap: true; text: part.firstAmount }
                            Item { width: 1; height: 8 }
                            StyledText { width: parent.width; wrapMode: Text.Wrap; role: "label"; text: part.secondLabel }
                            QbExactAmount { objectName: "closing-debits-amount"; width: parent.width; wrap: true; text: part.secondAmount }
                        }
                    }
                }
                Component {
                    id: buttonPart
                    VButton { role: VButton.Footer; font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font; color: AppColors.accent; objectName: part.partKey; width: part.width; text: part.words; onTapped: viewState.openLedger() }
                }
            }
        }
    }
}
