pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The finished entry as the card its kind takes (the date, number, reference and pick fields open their
// sheets), the stop view of a reading that cannot be prepared here, and the Tally preview in its least form.
Flickable {
    id: view
    required property var viewState
    readonly property var e: viewState.entry
    readonly property real s: AppTypography.scale
    objectName: e.stopShown ? "voucher.stopped" : e.draftShown ? "voucher.draft"
              : e.reviewShown ? "voucher.fieldReview" : e.pairShown ? "voucher.pair" : "voucher.entry"
    contentHeight: col.implicitHeight + 32
    clip: true

    Column {
        id: col
        x: 16
        y: 16
        width: view.width - 32
        spacing: 10
        // While a reading runs the entry ignores touches and fades under the busy pill.
        enabled: !view.e.busyShown
        opacity: view.e.busyShown ? 0.55 : 1
        Behavior on opacity { NumberAnimation { duration: 160 } }
        VText {
            objectName: "voucher.quoteText"
            width: parent.width
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            text: view.viewState.compose.quote
            font.pixelSize: 15 * view.s
            color: AppColors.textBody
        }
        VText {
            objectName: "voucher.stopReason"
            visible: view.e.stopShown
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.stopReason
            font.pixelSize: 21 * view.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        Repeater {
            model: view.e.stopShown ? view.e.stopMore : []
            delegate: VText {
                required property string modelData
                objectName: "voucher.stopMore"
                width: col.width
                wrapMode: Text.Wrap
                text: modelData
                font.pixelSize: 14.5 * view.s
                color: AppColors.textBody
            }
        }
        Rectangle {
            objectName: "voucher.tallySteps"
            visible: view.e.tallySteps
            width: parent.width
            height: visible ? stepsCol.implicitHeight + 24 : 0
            radius: 12
            color: AppColors.surface
            border.color: AppColors.line
            Column {
                id: stepsCol
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                VText {
                    text: "IN TALLY ON YOUR OFFICE PC"
                    font.pixelSize: 12 * view.s
                    font.weight: Font.Bold
                    color: AppColors.textSecondary
                }
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Open Day Book, find the entry, then press Alt+X to cancel it or Alt+D to delete it."
                    font.pixelSize: 14 * view.s
                    color: AppColors.textBody
                }
            }
        }
        VText {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.stopFoot
            font.pixelSize: 14 * view.s
            color: AppColors.textSecondary
        }
        VText {
            objectName: "voucher.readLine"
            visible: !view.e.stopShown && !view.e.reviewShown && !view.e.pairShown && text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.readLine
            font.pixelSize: 14 * view.s
            color: AppColors.textSecondary
        }
        VText {
            objectName: "fieldReview.title"
            visible: view.e.reviewShown
            width: parent.width
            wrapMode: Text.Wrap
            text: "Check what Velmora read"
            font.pixelSize: 21 * view.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        VText {
            visible: view.e.reviewShown
            width: parent.width
            wrapMode: Text.Wrap
            text: "Tap a field to correct what Velmora read."
            font.pixelSize: 14.5 * view.s
            color: AppColors.textBody
        }
        Rectangle {
            objectName: "fieldReview.detail"
            visible: view.e.reviewDetail !== ""
            width: parent.width
            height: visible ? detailText.implicitHeight + 20 : 0
            radius: 12
            color: AppColors.warningBg
            VText {
                id: detailText
                x: 12
                y: 10
                width: parent.width - 24
                wrapMode: Text.Wrap
                text: view.e.reviewDetail
                font.pixelSize: 14 * view.s
                color: AppColors.warningFg
            }
        }
        VText {
            objectName: "draft.head"
            visible: view.e.draftShown
            text: "CHECK THESE DETAILS"
            font.pixelSize: 12 * view.s
            font.weight: Font.Bold
            font.letterSpacing: 0.8
            color: AppColors.warningInk
        }
        VText {
            visible: view.e.draftShown
            width: parent.width
            wrapMode: Text.Wrap
            text: "Your entry is kept. Change the details below, or change your line."
            font.pixelSize: 14.5 * view.s
            color: AppColors.textBody
        }
        // The reading's warnings, under the words and above the cards.
        Repeater {
            model: view.e.stopShown ? [] : view.e.notes
            delegate: VText {
                required property string modelData
                objectName: "voucher.notes"
                width: col.width
                wrapMode: Text.Wrap
                text: modelData
                font.pixelSize: 13.5 * view.s
                color: AppColors.warningInk
            }
        }
        VText {
            objectName: "pair.head"
            visible: view.e.pairShown
            text: "2 VOUCHERS"
            font.pixelSize: 12 * view.s
            font.weight: Font.Bold
            font.letterSpacing: 0.8
            color: AppColors.textSecondary
        }
        VText {
            objectName: "pair.why"
            visible: view.e.pairShown
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.pairWhy
            font.pixelSize: 17 * view.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        VText {
            objectName: "voucher.notice"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: view.e.notice
            font.pixelSize: 14 * view.s
            color: AppColors.textPrimary
        }
        Repeater {
            model: view.e.cards
            delegate: Column {
                id: card
                required property string modelData
                required property int index
                readonly property string headKey: view.e.cardHeadKeys[index] ?? ""
                // The details card, the strip and the date offer draw their rows their own way.
                readonly property bool details: modelData.endsWith("detailsCard") || modelData.endsWith("strip")
                                                || modelData.endsWith("dateOffer")
                readonly property bool strip: modelData.endsWith("strip")
                readonly property bool offer: modelData.endsWith("dateOffer")
                readonly property string pairKey: modelData.startsWith("pair.") ? "pair" + modelData.split(".")[1] + "." : ""
                width: col.width
                spacing: 8
            VText {
                objectName: card.headKey
                visible: card.headKey !== ""
                topPadding: 6
                text: view.e.cardHeadTexts[card.index] ?? ""
                font.pixelSize: 13 * view.s
                font.weight: Font.Bold
                font.letterSpacing: 0.8
                color: AppColors.brandInk
            }
            Rectangle {
                objectName: card.modelData === "draft" ? "draft.card"
                          : card.modelData.endsWith("detailsCard") ? card.pairKey + "entry.detailsCard"
                          : card.strip ? card.pairKey + "strip"
                          : card.offer ? card.pairKey + "entry.dateOffer"
                          : "card." + card.modelData
                width: col.width
                height: cardCol.implicitHeight + 16
                radius: card.strip ? 12 : 16
                color: card.offer ? AppColors.infoBg : AppColors.surface
                border.color: card.offer ? AppColors.infoBg : AppColors.line
                // The strip's light-blue bar on its left edge.
                Rectangle {
                    visible: card.strip
                    width: 4
                    height: parent.height - 16
                    y: 8
                    x: 0
                    radius: 2
                    color: AppColors.infoBg
                }
                Column {
                    id: cardCol
                    y: 8
                    width: parent.width
                    Repeater {
                        model: card.details ? view.e.rows : null
                        delegate: PromptDetailRow {
                            required property var model
                            entry: model
                            visible: model.card === card.modelData
                            width: cardCol.width
                            busy: view.viewState.busy
                            owner: view.e
                        }
                    }
                    Repeater {
                        model: card.details ? null : view.e.rows
                        delegate: PromptEntryRow {
                            required property var model
                            entry: model
                            visible: model.card === card.modelData
                            width: cardCol.width
                            busy: view.viewState.busy
                            owner: view.e
                            onTapped: view.e.tapRow(model.rowKey)
                            onTypeTapped: view.e.tapType(model.rowKey)
                        }
                    }
                }
            }
            }
        }
        Rectangle {
            objectName: "voucher.error"
            visible: view.e.error !== "" && (view.e.shown || view.e.draftShown || view.e.stopShown || view.e.reviewShown)
            width: parent.width
            height: visible ? errCol.implicitHeight + 24 : 0
            radius: 12
            color: AppColors.surface
            border.color: AppColors.dangerBg
            Column {
                id: errCol
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: view.e.error
                    font.pixelSize: 15 * view.s
                    font.weight: Font.DemiBold
                    color: AppColors.dangerFg
                }
                // A pair is read again from its line, not retried here.
                RetryAction {
                    objectName: "voucher.retry"
                    visible: !view.e.pairShown
                    font.family: AppTypography.family
                    font.pixelSize: 14 * AppTypography.scale
                    font.weight: Font.DemiBold
                    padding: 4
                    minHeight: 0
                    onRetried: view.viewState.tryAgain()
                }
            }
        }
    }
    // Floats over the list, not scrolled with it.
    Rectangle {
        parent: view
        objectName: "voucher.busy"
        visible: view.e.busyShown
        anchors.horizontalCenter: parent.horizontalCenter
        y: 10
        z: 2
        width: Math.min(pillRow.implicitWidth + 28, view.width - 32)
        height: Math.max(40, pillRow.implicitHeight + 12)
        radius: 20
        color: AppColors.textPrimary
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 8
            BusyIndicator {
                running: parent.parent.visible
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                palette.dark: AppColors.background
            }
            VText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, view.width - 32 - 28 - 26 - (stopLink.visible ? stopLink.width + 8 : 0))
                elide: Text.ElideRight
                text: view.e.busyText
                color: AppColors.background
                font.pixelSize: 14 * view.s
            }
            Item {
                id: stopLink
                objectName: "voucher.busyStop"
                visible: view.e.busyStopShown
                width: Math.max(44, stopText.implicitWidth + 12)
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                Accessible.role: Accessible.Button
                Accessible.name: "Stop reading"
                VText {
                    id: stopText
                    anchors.centerIn: parent
                    text: "Stop"
                    color: AppColors.background
                    font.pixelSize: 14 * view.s
                    font.weight: Font.DemiBold
                    font.underline: true
                }
                TapHandler { onTapped: view.e.stopBusy() }
            }
        }
    }
}
