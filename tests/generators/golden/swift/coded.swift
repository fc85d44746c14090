//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// coded Table

class table_coded
{
  var n : Double = 0.0
  private var rowFound : Bool = false
  var label : String = ""
  private var loaded_label : String = ""

  init () {
    n = 0.0
    label = ""
    loaded_label = label
  }

  init (id : Double) {
    self.n = id
    let dbCommand = "Select n, label From coded Where n = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.label = ""
    } else {
      self.label = s[1]
    }
    self.loaded_label = self.label
  }

  func setID (id : Double) {
    self.n = id
    let dbCommand = "Select n, label From coded Where n = \(id);"
    let rows = dbRows(dbCommand, numColumns: 2)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.label = ""
    } else {
      self.label = s[1]
    }
    self.loaded_label = self.label
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      var names = ["n"]
      var values = ["\(n)"]
      if label != loaded_label {
        names.append("label")
        values.append("'\(label.replacingOccurrences(of: "'", with: "''"))'")
      }
      let dbCommand = "insert into coded(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if label != loaded_label {
        sets.append("label = '\(label.replacingOccurrences(of: "'", with: "''"))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update coded set \(sets.joined(separator: ", ")) where n = \(n);"
        updateDatabase(dbCommand)
      }
    }
    loaded_label = label
  }
}