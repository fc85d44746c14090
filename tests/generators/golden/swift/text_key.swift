//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// text_key Table

class table_text_key
{
  var code : String = ""
  private var rowFound : Bool = false
  var name : String = ""
  private var loaded_name : String = ""
  var amount : Double = 0.0
  private var loaded_amount : Double = 0.0

  init () {
    code = ""
    name = ""
    loaded_name = name
    amount = 0.0
    loaded_amount = amount
  }

  init (id : String) {
    self.code = id
    let dbCommand = "Select code, name, CASE typeof(amount) WHEN 'real' THEN printf('%!.17g', amount) ELSE amount END From text_key Where code = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.amount = 0.0
    } else {
      self.name = s[1]
      self.amount = s[2].asDouble()
    }
    self.loaded_name = self.name
    self.loaded_amount = self.amount
  }

  func setID (id : String) {
    self.code = id
    let dbCommand = "Select code, name, CASE typeof(amount) WHEN 'real' THEN printf('%!.17g', amount) ELSE amount END From text_key Where code = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.name = ""
      self.amount = 0.0
    } else {
      self.name = s[1]
      self.amount = s[2].asDouble()
    }
    self.loaded_name = self.name
    self.loaded_amount = self.amount
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      var names = ["code"]
      var values = ["'\(code.replacingOccurrences(of: "'", with: "''"))'"]
      if name != loaded_name {
        names.append("name")
        values.append("'\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if amount != loaded_amount {
        names.append("amount")
        values.append("\(amount)")
      }
      let dbCommand = "insert into text_key(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if name != loaded_name {
        sets.append("name = '\(name.replacingOccurrences(of: "'", with: "''"))'")
      }
      if amount != loaded_amount {
        sets.append("amount = \(amount)")
      }
      if !sets.isEmpty {
        let dbCommand = "update text_key set \(sets.joined(separator: ", ")) where code = '\(code.replacingOccurrences(of: "'", with: "''"))';"
        updateDatabase(dbCommand)
      }
    }
    loaded_name = name
    loaded_amount = amount
  }
}