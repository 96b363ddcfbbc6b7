pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables

// A customer's age of bills on his page, following the receivables home's feed: a waiting or failure note,
// or his balance, oldest bill, bar and one line per band that opens his ageing on it.
//   ledgerGuid, asOn, feed (the home's feed object); embedded (held in a customer's page: no bar of its own).
Item {
    id: screen
    objectName: "receivablesPartyAgeingDetail"
    property string ledgerGuid
    property string asOn
    property var feed: null
    property bool embedded: false
    property alias screenState: viewState
    readonly property bool large: ReceivablesHomeKit.largeText(AppTypography.scale)
    width: parent ? parent.width : 0
    implicitHeight: viewState.shown ? card.height + card.y : 0
    height: implicitHeight
    PartyAgeingDetailState { id: viewState }
    Component.onCompleted: viewState.open({ ledgerGuid: ledgerGuid, asOn: asOn, feed: feed })

    Rectangle { anchors.fill: parent; visible: !screen.embedded; color: AppColors.page }
    // Opened as a page of its own: a bar with the way back.
    Rectangle {
        id: bar
        visible: !screen.embedded
        width: screen.width
        height: visible ? Math.max(56 * AppTypography.scale, barTitle.implicitHeight + 16) : 0
        color: AppColors.page
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        Item {
            id: back
            objectName: "backButton"
            x: 8; width: 44; height: 44
            anchors.verticalCenter: parent.verticalCenter
            StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; size: 24; text: "‹" }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
        }
        StyledText {
            id: barTitle
            x: back.x + back.width + 8
            width: screen.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"
            text: "Age of bills"
        }
    }
    Rectangle {
        id: card
        objectName: "customer-party-ageing-" + screen.ledgerGuid
        visible: viewState.shown
        x: screen.embedded ? 0 : 16
        y: screen.embedded ? 0 : bar.height + 16
        width: screen.embedded ? parent.width : parent.width - 32
        height: column.height + 32
        radius: 14
        color: AppColors.card
        border.color: AppColors.border
        Column {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            spacing: 8
            StyledText { width: parent.width; role: "reportKicker"; wrapMode: Text.Wrap; text: "AGE OF BILLS · DAYS FROM BILL DATE" }
            StyledText { objectName: "customer-party-ageing-as-on"; width: parent.width; role: "chartMeta"; text: viewState.asOnLine }
            Column {
                visible: viewState.line
                width: parent.width
                spacing: 6
                Item {
                    width: parent.width
                    height: screen.large ? dateRow.height + amount.height + 4 : Math.max(dateRow.height, amount.height)
                    Flow {
                        id: dateRow
                        width: screen.large ? parent.width : parent.width - amount.width - 12
                        spacing: 6
                        StyledText { visible: viewState.dateLine !== ""; width: Math.min(implicitWidth, parent.width); wrapMode: Text.Wrap; role: "reportBody"; text: viewState.dateLine }
                        Rectangle {
                            visible: viewState.daysTag !== ""
                            width: badge.implicitWidth + 22; height: badge.implicitHeight + 4; radius: 4
                            color: Qt.rgba(AppColors.muted.r, AppColors.muted.g, AppColors.muted.b, 0.1)
                            StyledText { x: 4; anchors.verticalCenter: parent.verticalCenter; role: "chartMeta"; tint: AppColors.muted; text: "◷" }
                            StyledText { id: badge; x: 17; anchors.verticalCenter: parent.verticalCenter; role: "chartMeta"; tint: AppColors.muted; text: viewState.daysTag }
                        }
                    }
                    Column {
                        id: amount
                        x: screen.large ? 0 : parent.width - width
                        y: screen.large ? dateRow.height + 4 : 0
                        StyledText { role: "reportMetric"; text: viewState.shortText; anchors.right: screen.large ? undefined : parent.right }
                        QbExactAmount { visible: viewState.exactText !== ""; width: implicitWidth; wrap: true; text: viewState.exactText; anchors.right: screen.large ? undefined : parent.right }
                    }
                }
                BillAgeBar {
                    objectName: "party-ageing-bar-" + screen.ledgerGuid
                    visible: viewState.hasBar
                    barHeight: 6
                    segments: viewState.bar.segments || []
                    spoken: viewState.bar.spoken || ""
                }
            }
            StyledText {
                objectName: "customer-party-ageing-note"
                visible: viewState.note !== ""
                width: parent.width
                role: "reportBody"
                wrapMode: Text.Wrap
                text: viewState.note
            }
            Repeater {
                model: viewState.bands
                BillAgeLegendRow {
                    required property var model
                    objectName: "customer-party-ageing-band-" + model.band
                    band: model.band; label: model.label; exact: model.exact
                    onTapped: viewState.openBand(model.band)
                }
            }
            StyledText {
                objectName: "customer-party-ageing-bridge"
                visible: viewState.note === "" && viewState.bridge !== ""
                width: parent.width
                role: "chartMeta"
                wrapMode: Text.Wrap
                text: viewState.bridge
            }
        }
    }
}
