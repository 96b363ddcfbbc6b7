import QtQuick
import QtQuick.Controls
import Velmora

// The StackView under the navigator. The navigator makes each page and hands it over; it deletes the
// pages it takes off again.
StackView {
    id: stack
    objectName: "navigator"

    function openPage(page) { return stack.push(page, {}, StackView.Immediate) }
    function replaceTop(page) { return stack.replace(stack.currentItem, page, {}, StackView.Immediate) }
    function replaceAllWith(page) { return stack.replace(null, page, {}, StackView.Immediate) }
    function closeTop() { stack.pop(StackView.Immediate) }

    Component.onCompleted: Navigator.setHost(stack)
}
