pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The GST ledger set-up sheet: the questions a person answers and every GST ledger with how it counts.
// The desktop puts it in a dialog, the phone in a page; `closeRequested` asks the holder to close it.
Rectangle {
    id: sheet
    objectName: "gstLedgerSetupSheet"
    property GstLedgerSetupSheetState sheetState: null
    signal closeRequested()
    readonly property real s: AppTypography.scale
    readonly property var st: sheetState
    color: AppColors.surface
    implicitWidth: 560
    implicitHeight: 640

    GstThemed {
        anchors.fill: parent
        anchors.margins: 20

        Column {
            id: head
            width: parent.width
            spacing: 8
            VText {
                objectName: "gstLedgerTitle"
                width: parent.width
                text: "GST ledgers"
                color: AppColors.textPrimary
                font.pixelSize: 18 * sheet.s
                font.weight: Font.Bold
            }
            VText {
                width: parent.width
                text: "Your answers decide which GST counts as credit in your books."
                color: AppColors.textSecondary
                font.pixelSize: 12.5 * sheet.s
                wrapMode: Text.Wrap
            }
            VText {
                objectName: "gstLedgerCount"
                width: parent.width
                text: sheet.st ? sheet.st.countLine : ""
                color: sheet.st && sheet.st.countWarns ? AppColors.warningFg : AppColors.gstMutedText
                font.pixelSize: 12.5 * sheet.s
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Rectangle {
                objectName: "gstLedgerBanner"
                visible: sheet.st !== null && sheet.st.refusal !== ""
                width: parent.width
                height: visible ? bannerText.implicitHeight + 20 : 0
                radius: 9
                color: AppColors.dangerBg
                WsIcon {
                    id: bannerIcon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: "error"
                    size: 16
                    color: AppColors.dangerFg
                }
                VText {
                    id: bannerText
                    objectName: "gstLedgerBannerText"
                    x: bannerIcon.x + bannerIcon.width + 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - x - 12
                    text: sheet.st ? sheet.st.refusal : ""
                    color: AppColors.dangerFg
                    font.pixelSize: 12.5 * sheet.s
                    wrapMode: Text.Wrap
                }
            }
            // The two views; either one clears the search.
            Rectangle {
                objectName: "gstLedgerMode"
                width: modeRow.implicitWidth + 8
                height: modeRow.implicitHeight + 8
                radius: 11
                color: AppColors.pillBg
                Row {
                    id: modeRow
                    x: 4
                    y: 4
                    spacing: 2
                    Repeater {
                        model: sheet.st ? [sheet.st.needYouLabel, sheet.st.allLabel] : []
                        delegate: Rectangle {
                            id: segment
                            required property string modelData
                            required property int index
                            objectName: index === 0 ? "gstLedgerNeedYou" : "gstLedgerAllTab"
                            readonly property bool chosen: sheet.st !== null && (index === 1) === sheet.st.showAll
                            width: segmentText.implicitWidth + 24
                            height: segmentText.implicitHeight + 14
                            radius: 8
                            color: chosen ? AppColors.surface : "transparent"
                            VText {
                                id: segmentText
                                anchors.centerIn: parent
                                text: segment.modelData
                                color: segment.chosen ? AppColors.textPrimary : AppColors.textSecondary
                                font.pixelSize: 12.5 * sheet.s
                                font.weight: segment.chosen ? Font.Bold : Font.DemiBold
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: if (segment.index === 1) sheet.st.showAllLedgers(); else sheet.st.showNeedYou()
                            }
                        }
                    }
                }
            }
        }

        Flickable {
            id: body
            anchors.top: head.bottom
            anchors.topMargin: 12
            anchors.bottom: foot.top
            anchors.bottomMargin: 12
            width: parent.width
            clip: true
            contentHeight: sheet.st && sheet.st.showAll ? allView.implicitHeight : questionView.implicitHeight

            Column {
                id: questionView
                objectName: "gstLedgerQuestions"
                visible: sheet.st !== null && !sheet.st.showAll
                width: body.width
                spacing: 12
                Column {
                    objectName: "gstLedgerAllDone"
                    visible: sheet.st !== null && sheet.st.questions.count === 0
                    width: parent.width
                    spacing: 6
                    WsIcon { name: "check-circle"; size: 28; color: AppColors.successFg; anchors.horizontalCenter: parent.horizontalCenter }
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "All done."
                        color: AppColors.textPrimary
                        font.pixelSize: 15 * sheet.s
                        font.weight: Font.DemiBold
                    }
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Your GST numbers will show on the screen behind this."
                        color: AppColors.textSecondary
                        font.pixelSize: 12.5 * sheet.s
                        wrapMode: Text.Wrap
                    }
                }
                Repeater {
                    model: sheet.st ? sheet.st.questions : null
                    delegate: Rectangle {
                        id: card
                        objectName: "gstLedgerQuestion-" + index
                        required property var model
                        required property int index
                        width: questionView.width
                        height: cardBody.implicitHeight + 24
                        radius: 12
                        color: AppColors.surface
                        border.width: 1
                        border.color: AppColors.divider
                        Column {
                            id: cardBody
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                            Flow {
                                width: parent.width
                                spacing: 8
                                TextEdit {
                                    readOnly: true
                                    selectByMouse: true
                                    textFormat: TextEdit.PlainText
                                    text: card.model.ledgerName
                                    color: AppColors.textPrimary
                                    font.pixelSize: 14 * sheet.s
                                    font.weight: Font.DemiBold
                                    wrapMode: TextEdit.Wrap
                                    width: Math.min(implicitWidth, cardBody.width)
                                }
                                WsChip {
                                    visible: card.model.chip !== ""
                                    label: card.model.chip
                                    fill: AppColors.pillBg
                                    ink: AppColors.textPrimary
                                }
                            }
                            VText {
                                width: parent.width
                                text: card.model.line
                                color: AppColors.textSecondary
                                font.pixelSize: 12.5 * sheet.s
                                wrapMode: Text.Wrap
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: card.model.answers
                                    delegate: VButton {
                                        required property var modelData
                                        objectName: "gstLedgerAnswer-" + card.index + "-" + modelData.key
                                        look: WsLooks.primary
                                        text: modelData.label
                                        fill: modelData.key === "no" ? AppColors.gstMutedText : AppColors.gstAccent
                                        onTapped: sheet.st.answer(card.index, modelData.key)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Column {
                id: allView
                objectName: "gstLedgerAll"
                visible: sheet.st !== null && sheet.st.showAll
                width: body.width
                spacing: 10
                Flow {
                    width: parent.width
                    spacing: 8
                    WsSearchField {
                        width: Math.min(parent.width, 320)
                        hint: "Search"
                        fieldName: "gstLedgerSearch"
                        text: sheet.st ? sheet.st.query : ""
                        onEdited: function(t) { sheet.st.setQuery(t) }
                    }
                    VButton {
                        objectName: "gstLedgerReadAgain"
                        visible: sheet.st !== null && sheet.st.canReadAgain
                        look: WsLooks.primary
                        text: sheet.st ? sheet.st.readAgainLabel : ""
                        fill: AppColors.gstAccent
                        active: sheet.st !== null && !sheet.st.reading
                        onTapped: sheet.st.readAgain()
                    }
                }
                VText {
                    objectName: "gstLedgerNoMatch"
                    visible: sheet.st !== null && sheet.st.noMatch !== ""
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: sheet.st ? sheet.st.noMatch : ""
                    color: AppColors.textSecondary
                    font.pixelSize: 12.5 * sheet.s
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: sheet.st ? sheet.st.allRows : null
                    delegate: Item {
                        id: row
                        objectName: "gstLedgerRow-" + index
                        required property var model
                        required property int index
                        width: allView.width
                        height: Math.max(rowName.implicitHeight, chips.implicitHeight) + 14
                        VText {
                            id: rowName
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - chips.width - 12
                            text: row.model.name
                            color: AppColors.textPrimary
                            font.pixelSize: 13 * sheet.s
                            wrapMode: Text.Wrap
                        }
                        Row {
                            id: chips
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            WsChip {
                                visible: row.model.byUser
                                label: "you chose this"
                                fill: AppColors.pillBg
                                ink: AppColors.textPrimary
                            }
                            WsChip {
                                objectName: "gstLedgerRowChip-" + row.index
                                label: row.model.chip
                                fill: row.model.tone === "success" ? AppColors.faded(AppColors.successFg, 0.14)
                                    : row.model.tone === "warning" ? AppColors.warningBg : AppColors.pillBg
                                ink: row.model.tone === "success" ? AppColors.successFg
                                   : row.model.tone === "warning" ? AppColors.warningFg : AppColors.gstMutedText
                            }
                        }
                        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                    }
                }
            }
        }

        Item {
            id: foot
            anchors.bottom: parent.bottom
            width: parent.width
            height: Math.max(rest.implicitHeight, closeButton.implicitHeight)
            VText {
                id: rest
                objectName: "gstLedgerRest"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - closeButton.width - 12
                text: sheet.st ? sheet.st.whereTheRestAre : ""
                color: AppColors.gstMutedText
                font.pixelSize: 11.5 * sheet.s
                wrapMode: Text.Wrap
            }
            VButton {
                id: closeButton
                objectName: "gstLedgerClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                look: WsLooks.primary
                text: "Close"
                fill: AppColors.gstAccent
                onTapped: sheet.closeRequested()
            }
        }
    }
}
