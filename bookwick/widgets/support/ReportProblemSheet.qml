pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Support

// The report-a-problem sheet: the kind, the company line, the text and "Send"; after a send, the ticket's
// number and where the reply goes. Closing it without a receipt keeps the text as a draft.
//   sheetState (a ReportProblemSheetState, given before it opens); safeTop, safeBottom.
BottomSheet {
    id: sheet
    objectName: "report-sheet"
    property ReportProblemSheetState sheetState: null
    signal answered()

    dragHandle: true
    maxHeightRatio: 1
    onClosed: {
        if (sheetState)
            sheetState.closing()
        answered()
    }

    readonly property real s: AppTypography.scale
    readonly property bool busy: sheetState ? sheetState.sending : false

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Flickable {
        id: scroll
        objectName: "report-scroll"
        Accessible.role: Accessible.Dialog
        Accessible.name: "Report a problem or an idea"
        implicitHeight: content.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: content.implicitHeight + 40
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: content
            x: 20
            y: 16
            width: scroll.width - 40
            spacing: 14

            // ---- the form ----
            Column {
                id: form
                visible: sheet.sheetState ? !sheet.sheetState.sent : true
                width: parent.width
                spacing: 14

                Column {
                    width: parent.width
                    spacing: 4
                    VText {
                        width: parent.width
                        text: "Report a problem or an idea"
                        font.pixelSize: 18 * sheet.s
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                        wrapMode: Text.Wrap
                    }
                    VText {
                        width: parent.width
                        text: "Tell us what happened. The team replies by email."
                        font.pixelSize: 13 * sheet.s
                        color: AppColors.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: sheet.sheetState ? sheet.sheetState.kinds : null
                        Rectangle {
                            id: chip
                            required property string kind
                            required property string label
                            readonly property bool selected: sheet.sheetState && sheet.sheetState.kind === chip.kind
                            objectName: "report-kind-" + chip.kind
                            width: chipText.implicitWidth + 32
                            height: Math.max(36, chipText.implicitHeight + 14)
                            radius: height / 2
                            opacity: sheet.busy ? 0.6 : 1
                            color: selected ? AppColors.supportTickedFill : "transparent"
                            border.width: selected ? 1.5 : 1
                            border.color: selected ? AppColors.supportTickedOutline : AppColors.divider
                            Accessible.role: Accessible.RadioButton
                            Accessible.checked: selected
                            VText {
                                id: chipText
                                anchors.centerIn: parent
                                text: chip.label
                                font.pixelSize: 14 * sheet.s
                                font.weight: chip.selected ? Font.DemiBold : Font.Medium
                                color: chip.selected ? AppColors.supportBlueInk : AppColors.textPrimary
                            }
                            VTapArea {
                                enabled: !sheet.busy
                                radius: chip.radius
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: chip.label
                                Accessible.checked: chip.selected
                                onTapped: sheet.sheetState.setKind(chip.kind)
                            }
                        }
                    }
                }
                // The company line: the company with its remove button beside it (under it where the two
                // would squeeze the name), or what to do once it is removed.
                Item {
                    id: companyLine
                    readonly property bool removable: sheet.sheetState ? !sheet.sheetState.companyRemoved : false
                    readonly property bool stacked: removable && remove.width > width * 0.42
                    visible: sheet.sheetState ? sheet.sheetState.hasCompany : false
                    width: parent.width
                    height: !visible ? 0
                            : stacked ? aboutText.implicitHeight + remove.height
                            : Math.max(aboutText.implicitHeight, removable ? remove.height : 0)
                    VText {
                        id: aboutText
                        objectName: sheet.sheetState && sheet.sheetState.companyRemoved ? "report-company-say" : "report-company"
                        width: companyLine.removable && !companyLine.stacked ? parent.width - remove.width - 8 : parent.width
                        y: companyLine.stacked ? 0 : (parent.height - height) / 2
                        text: sheet.sheetState ? sheet.sheetState.aboutText : ""
                        font.pixelSize: 13.5 * sheet.s
                        color: companyLine.removable ? AppColors.textPrimary : AppColors.textSecondary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Item {
                        id: remove
                        objectName: "report-company-remove"
                        visible: companyLine.removable
                        x: companyLine.stacked ? -8 : parent.width - width
                        y: companyLine.stacked ? aboutText.height : (parent.height - height) / 2
                        width: removeText.implicitWidth + 16
                        height: Math.max(40, removeText.implicitHeight + 12)
                        opacity: sheet.busy ? 0.6 : 1
                        VText {
                            id: removeText
                            anchors.centerIn: parent
                            text: "Not about this company"
                            font.pixelSize: 13.5 * sheet.s
                            font.weight: Font.DemiBold
                            color: AppColors.supportBlueInk
                        }
                        VTapArea {
                            enabled: !sheet.busy
                            radius: 8
                            Accessible.name: "Not about this company"
                            onTapped: sheet.sheetState.removeCompany()
                        }
                    }
                }
                Column {
                    width: parent.width
                    spacing: 6
                    TextArea {
                        id: field
                        objectName: "report-text"
                        width: parent.width
                        readonly property real lineHeight: fieldMetrics.height
                        height: Math.min(Math.max(implicitHeight, lineHeight * 4 + topPadding + bottomPadding),
                                         lineHeight * 8 + topPadding + bottomPadding)
                        enabled: !sheet.busy
                        text: sheet.sheetState ? sheet.sheetState.text : ""
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        selectByMouse: true
                        font.family: "Inter"
                        font.pixelSize: 15 * sheet.s
                        color: AppColors.textPrimary
                        leftPadding: 14
                        rightPadding: 14
                        topPadding: 12
                        bottomPadding: 12
                        inputMethodHints: Qt.ImhMultiLine
                        Accessible.name: "What happened, on which screen, and what you expected to see…"
                        background: Rectangle {
                            radius: 12
                            color: AppColors.surface
                            border.width: field.activeFocus ? 1.5 : 1
                            border.color: field.activeFocus ? AppColors.supportTickedOutline : AppColors.divider
                        }
                        FontMetrics { id: fieldMetrics; font: field.font }
                        // The hint, lighter than the text.
                        VText {
                            objectName: "report-hint"
                            visible: field.text === "" && field.preeditText === ""
                            x: field.leftPadding
                            y: field.topPadding
                            width: field.width - field.leftPadding - field.rightPadding
                            text: "What happened, on which screen, and what you expected to see…"
                            font.pixelSize: 15 * sheet.s
                            color: AppColors.textSecondary
                            wrapMode: Text.Wrap
                        }
                        onTextChanged: if (sheet.sheetState && sheet.sheetState.text !== text) sheet.sheetState.text = text
                    }
                    VText {
                        objectName: "report-too-short"
                        visible: sheet.sheetState ? sheet.sheetState.tooShort : false
                        width: parent.width
                        text: "Write at least 10 characters."
                        font.pixelSize: 12 * sheet.s
                        color: AppColors.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
                VText {
                    objectName: "report-error"
                    visible: text !== ""
                    width: parent.width
                    text: sheet.sheetState ? sheet.sheetState.errorText : ""
                    font.pixelSize: 13 * sheet.s
                    color: AppColors.supportErrorInk
                    wrapMode: Text.Wrap
                }
                VButton {
                    objectName: "report-send"
                    role: VButton.Primary
                    look: SupportLooks.filled
                    width: parent.width
                    height: implicitHeight
                    text: busy ? "" : "Send"
                    accessibleName: "Send"
                    active: sheet.sheetState ? sheet.sheetState.canSend : false
                    busy: sheet.busy
                    opacity: busy ? 0.85 : 1
                    onTapped: sheet.sheetState.send()
                }
            }

            // ---- after sending ----
            Column {
                visible: sheet.sheetState ? sheet.sheetState.sent : false
                width: parent.width
                spacing: 14
                Row {
                    spacing: 10
                    SupportIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check-circle"
                        size: 28
                        lineWidth: 2
                        color: AppColors.supportSuccessInk
                    }
                    VText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Sent"
                        font.pixelSize: 18 * sheet.s
                        font.weight: Font.Bold
                        color: AppColors.textPrimary
                    }
                }
                VText {
                    objectName: "report-sent"
                    width: parent.width
                    text: sheet.sheetState ? sheet.sheetState.thanksText : ""
                    font.pixelSize: 14 * sheet.s
                    color: AppColors.textPrimary
                    wrapMode: Text.Wrap
                    lineHeight: 1.25
                }
                VButton {
                    objectName: "report-done"
                    role: VButton.Primary
                    look: SupportLooks.filled
                    width: parent.width
                    height: implicitHeight
                    text: "Done"
                    onTapped: sheet.close()
                }
            }
        }
    }
}
