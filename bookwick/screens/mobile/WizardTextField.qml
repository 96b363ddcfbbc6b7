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
    property bool filtering: false     // while the filter puts back what it keeps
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
        // A long hint (or a long name) takes a second line rather than being cut.
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        // The hint is our own text, so a long one wraps onto a second line instead of being cut.
        implicitHeight: Math.max(contentHeight, hintText.visible ? hintText.implicitHeight : 0)
        color: AppColors.textPrimary
        font.pixelSize: 15 * field.s
        inputMethodHints: (field.numeric ? Qt.ImhFormattedNumbersOnly : (field.lines > 1 ? Qt.ImhMultiLine : Qt.ImhNone))
                          | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Keys.onReturnPressed: function(event) { event.accepted = field.lines <= 1 }
        Keys.onEnterPressed: function(event) { event.accepted = field.lines <= 1 }
        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
        VText {
            id: hintText
            objectName: field.objectName.length > 0 ? field.objectName + "-hint" : ""
            width: parent.width
            visible: input.length === 0 && input.preeditText.length === 0
            text: field.hint
            wrapMode: Text.Wrap
            font: input.font
            color: field.bad ? AppColors.dangerFg : AppColors.mutedText
        }
        onTextChanged: {
            if (!activeFocus || field.filtering)
                return
            if (field.numeric && field.filter) {
                const kept = field.filter(text)
                if (kept !== text) {
                    // Edited, not assigned: an assignment would cut the box off from the value it shows, and
                    // a later value (another line's, a prompt's) would never reach it.
                    field.filtering = true
                    remove(0, length)
                    insert(0, kept)
                    field.filtering = false
                    cursorPosition = length
                }
            }
            field.edited(text)
        }
    }
}
