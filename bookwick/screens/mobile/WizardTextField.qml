import QtQuick
import QtQuick.Controls
import Velmora

// A labelled box holding a borderless input. A numeric field keeps only the leading run of digits with one
// point and three decimals (the state's filter) and asks for the number pad; two or more lines a taller box.
WizardLabelledBox {
    id: field
    property alias text: input.text
    property string hint: ""
    property bool numeric: false
    property var filter: null          // the state's numeric filter, a function of the typed text
    property alias input: input
    signal edited(string text)

    TextArea {
        id: input
        objectName: field.objectName.length > 0 ? field.objectName + "-input" : ""
        x: 12
        width: field.innerWidth
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        topPadding: 0
        bottomPadding: 0
        background: null
        wrapMode: field.lines > 1 ? TextEdit.Wrap : TextEdit.NoWrap
        textFormat: TextEdit.PlainText
        placeholderText: field.hint
        placeholderTextColor: field.bad ? AppColors.dangerFg : AppColors.mutedText
        color: AppColors.textPrimary
        font.pixelSize: 15 * field.s
        inputMethodHints: (field.numeric ? Qt.ImhFormattedNumbersOnly : (field.lines > 1 ? Qt.ImhMultiLine : Qt.ImhNone))
                          | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Keys.onReturnPressed: function(event) { event.accepted = field.lines <= 1 }
        Keys.onEnterPressed: function(event) { event.accepted = field.lines <= 1 }
        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        onTextChanged: {
            if (!activeFocus)
                return
            if (field.numeric && field.filter) {
                const kept = field.filter(text)
                if (kept !== text) {
                    text = kept
                    cursorPosition = text.length
                    return
                }
            }
            field.edited(text)
        }
    }
}
