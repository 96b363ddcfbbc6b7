pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.VoucherPrompt

// The detail sheet of one category: the fields the user came for first, "More fields" for the rest, chips
// for a field with choices, a date box with its own calendar, and "Save" while something changed.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.detailSheet"
    required property var viewState
    readonly property var n: viewState.sheets.detail
    visible: n.open
    title: n.title
    sub: n.blurb
    closeKey: "detail.close"
    closeTip: "Close without saving"
    onClosed: n.calendarField !== "" ? n.closeCalendar() : n.close()

    // A date box's sign, day and clearing cross: apart from the box, so nothing in its deferred content has an id.
    component DateBoxBody: Item {
        id: dateBody
        property string key
        property string day
        property string hint
        signal cleared()
        implicitHeight: Math.max(48, dayText.implicitHeight + 16)
        // A calendar sign: a page with its header band.
        Rectangle {
            id: calSign
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 16; radius: 2
            color: "transparent"
            border.width: 1.5
            border.color: AppColors.textSecondary
            Rectangle { width: parent.width; height: 4; color: AppColors.textSecondary }
        }
        VText {
            id: dayText
            anchors.left: calSign.right
            anchors.leftMargin: 10
            anchors.right: clearDay.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: dateBody.day !== "" ? dateBody.day : dateBody.hint
            font.pixelSize: 16 * AppTypography.scale
            color: dateBody.day !== "" ? AppColors.textPrimary : AppColors.textSecondary
        }
        VButton {
            id: clearDay
            objectName: "detail.clearDate." + dateBody.key
            role: VButton.Text
            look: PromptLooks.link
            visible: dateBody.day !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "✕"
            accessibleName: "Clear the date"
            tip: "Clear the date"
            onTapped: dateBody.cleared()
        }
    }

    VText {
        objectName: "detail.draftNote"
        visible: sheet.n.draftShown && sheet.n.calendarField === ""
        width: parent.width
        wrapMode: Text.Wrap
        text: "Not saved yet: what you typed last time is still here."
        font.pixelSize: 13.5 * sheet.s
        font.weight: Font.DemiBold
        color: AppColors.warningInk
    }
    VText {
        objectName: "detail.keptNote"
        visible: text !== "" && sheet.n.calendarField === ""
        width: parent.width
        wrapMode: Text.Wrap
        text: sheet.n.keptNote
        font.pixelSize: 13.5 * sheet.s
        color: AppColors.textSecondary
    }
    Repeater {
        model: sheet.n.fields
        delegate: Column {
            id: fieldCol
            required property var model
            readonly property var f: model
            visible: sheet.n.calendarField === ""
            width: parent ? parent.width : 0
            spacing: 6
            Row {
                spacing: 8
                VText {
                    text: fieldCol.f.label
                    font.pixelSize: 12.5 * sheet.s
                    font.weight: Font.Bold
                    color: AppColors.textSecondary
                }
                VText {
                    objectName: "detail.tag." + fieldCol.f.key
                    visible: fieldCol.f.tagged
                    text: "Saved in Velmora only"
                    font.pixelSize: 11.5 * sheet.s
                    color: AppColors.brand
                }
            }
            // Date box.
            VButton {
                id: dateBox
                objectName: "detail.field." + fieldCol.f.key
                role: VButton.Secondary
                look: PromptLooks.fieldBox
                visible: fieldCol.f.kind === PromptFieldKind.Date
                width: parent.width
                minHeight: dateFace.implicitHeight + 12
                accessibleName: fieldCol.f.label
                onTapped: sheet.n.pickDate(fieldCol.f.key)
                DateBoxBody {
                    id: dateFace
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    key: fieldCol.f.key
                    day: fieldCol.f.day
                    hint: fieldCol.f.hint
                    onCleared: sheet.n.clearDate(fieldCol.f.key)
                }
            }
            // Choice chips.
            Flow {
                visible: fieldCol.f.kind === PromptFieldKind.Choice
                width: parent.width
                spacing: 8
                Repeater {
                    model: fieldCol.f.kind === PromptFieldKind.Choice ? fieldCol.f.chips : []
                    delegate: VButton {
                        id: chip
                        required property var modelData
                        objectName: "detail.choice." + fieldCol.f.key + "." + modelData.value
                        role: VButton.Chip
                        look: chip.modelData.selected ? PromptLooks.choiceChosen : PromptLooks.choice
                        text: modelData.label
                        onTapped: sheet.n.tapChip(fieldCol.f.key, modelData.value)
                    }
                }
                VButton {
                    objectName: "detail.choice." + fieldCol.f.key + ".more"
                    role: VButton.Text
                    look: PromptLooks.link
                    visible: fieldCol.f.moreChips
                    height: 40
                    text: "More types"
                    onTapped: sheet.n.moreChipsOf(fieldCol.f.key)
                }
            }
            // Text box.
            TextArea {
                id: box
                objectName: "detail.field." + fieldCol.f.key
                visible: fieldCol.f.kind === PromptFieldKind.Text
                width: parent.width
                wrapMode: fieldCol.f.multiLine ? TextEdit.Wrap : TextEdit.NoWrap
                text: fieldCol.f.text
                placeholderText: fieldCol.f.hint
                placeholderTextColor: AppColors.textSecondary
                color: AppColors.textPrimary
                font.pixelSize: 16 * sheet.s
                focus: fieldCol.f.focus
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                                  | (fieldCol.f.number ? Qt.ImhFormattedNumbersOnly : 0)
                                  | (fieldCol.f.multiLine ? Qt.ImhMultiLine : 0)
                Accessible.name: fieldCol.f.label
                // One line unless the field is an address or narration (up to four lines, then it scrolls).
                Keys.onReturnPressed: (event) => { if (fieldCol.f.multiLine) event.accepted = false; else sheet.n.save() }
                onTextChanged: if (text !== fieldCol.f.text) sheet.n.setText(fieldCol.f.key, text)
                Component.onCompleted: if (fieldCol.f.focus && visible) forceActiveFocus()
                background: Rectangle {
                    implicitHeight: 48
                    radius: 10
                    color: AppColors.surface
                    border.width: box.activeFocus ? 2 : 1
                    border.color: box.activeFocus ? AppColors.focusRing : AppColors.line
                }
            }
            VButton {
                id: micButton
                objectName: "detail.mic." + fieldCol.f.key
                role: VButton.Icon
                look: PromptLooks.mic
                visible: fieldCol.f.mic === true
                anchors.right: parent.right
                minWidth: 52
                minHeight: 52
                fill: fieldCol.f.listening ? AppColors.brand : AppColors.surface
                text: fieldCol.f.listening ? "Stop listening" : "Speak the narration"
                tip: text
                Rectangle {
                    visible: fieldCol.f.listening === true
                    anchors.centerIn: parent
                    width: 14; height: 14; radius: 2
                    color: "white"
                }
                Rectangle {
                    visible: fieldCol.f.listening !== true
                    anchors.centerIn: parent
                    width: 12; height: 20; radius: 6
                    color: AppColors.brand
                }
                onTapped: sheet.n.mic(fieldCol.f.key)
            }
            VText {
                objectName: "detail.voice.status"
                visible: fieldCol.f.listening === true && text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: sheet.n.voiceStatus
                font.pixelSize: 12.5 * sheet.s
                color: AppColors.brand
            }
            VText {
                objectName: "detail.voice.message"
                visible: fieldCol.f.mic === true && text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: sheet.n.voiceMessage
                font.pixelSize: 12.5 * sheet.s
                color: AppColors.textSecondary
            }
            VButton {
                objectName: "detail.voice.language"
                role: VButton.Text
                look: PromptLooks.link
                visible: fieldCol.f.mic === true && sheet.n.languageShown
                text: sheet.n.languageLabel
                active: !sheet.n.dictating
                font: PromptLooks.linkFont(13)
                onTapped: sheet.n.chooseLanguage()
            }
            VText {
                visible: fieldCol.f.mic === true
                width: parent.width
                wrapMode: Text.Wrap
                text: "Your spoken words stay editable. Narration is not rewritten by AI."
                font.pixelSize: 12.5 * sheet.s
                color: AppColors.textSecondary
            }
            VText {
                objectName: "detail.billDate." + fieldCol.f.key
                visible: text !== ""
                width: parent.width
                wrapMode: Text.Wrap
                text: fieldCol.f.note
                font.pixelSize: 12.5 * sheet.s
                color: AppColors.textSecondary
            }
        }
    }
    VButton {
        objectName: "detail.moreFields"
        role: VButton.Text
        look: PromptLooks.link
        visible: sheet.n.moreFields && sheet.n.calendarField === ""
        text: "+  More fields"
        onTapped: sheet.n.showAll()
    }
    VButton {
        role: VButton.Primary
        look: PromptLooks.sheet
        objectName: "detail.save"
        visible: sheet.n.calendarField === ""
        width: parent.width
        text: "Save"
        active: sheet.n.canSave
        onTapped: sheet.n.save()
    }

    // The calendar of the date being picked, bounded as the sheet says.
    Column {
        objectName: "detail.calendar"
        visible: sheet.n.calendarField !== ""
        width: parent.width
        spacing: 6
        onVisibleChanged: if (visible) calendar.showMonthOf(sheet.n.calendarStart)
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: sheet.n.calendarHelp
            font.pixelSize: 13.5 * sheet.s
            color: AppColors.textSecondary
        }
        PromptMonthCalendar {
            id: calendar
            width: parent.width
            first: sheet.n.calendarFirst
            last: sheet.n.calendarLast
            active: sheet.n.calendarField !== ""
            onPicked: (day) => sheet.n.pickCalendarDay(day)
        }
    }
}
