//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// kinds Table

class table_kinds
{
  var id : Int = -1
  private var rowFound : Bool = false
  var n : Double = 0.0
  private var loaded_n : Double = 0.0
  var c : Double = 0.0
  private var loaded_c : Double = 0.0
  var b : Bool = false
  private var loaded_b : Bool = false

  init () {
    id = -1
    n = 0.0
    loaded_n = n
    c = 0.0
    loaded_c = c
    b = false
    loaded_b = b
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, CASE typeof(n) WHEN 'real' THEN printf('%!.17g', n) ELSE n END, CASE typeof(c) WHEN 'real' THEN printf('%!.17g', c) ELSE c END, b From kinds Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.n = 0.0
      self.c = 0.0
      self.b = false
    } else {
      self.n = s[1].asDouble()
      self.c = s[2].asDouble()
      self.b = ["1", "true"].contains(s[3].lowercased())
    }
    self.loaded_n = self.n
    self.loaded_c = self.c
    self.loaded_b = self.b
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, CASE typeof(n) WHEN 'real' THEN printf('%!.17g', n) ELSE n END, CASE typeof(c) WHEN 'real' THEN printf('%!.17g', c) ELSE c END, b From kinds Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.n = 0.0
      self.c = 0.0
      self.b = false
    } else {
      self.n = s[1].asDouble()
      self.c = s[2].asDouble()
      self.b = ["1", "true"].contains(s[3].lowercased())
    }
    self.loaded_n = self.n
    self.loaded_c = self.c
    self.loaded_b = self.b
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      id = nextTableID(tableName: "kinds", IDName: "id")
      var names = ["id"]
      var values = ["\(id)"]
      if n != loaded_n {
        names.append("n")
        values.append("\(n)")
      }
      if c != loaded_c {
        names.append("c")
        values.append("\(c)")
      }
      if b != loaded_b {
        names.append("b")
        values.append("\(b)")
      }
      let dbCommand = "insert into kinds(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if n != loaded_n {
        sets.append("n = \(n)")
      }
      if c != loaded_c {
        sets.append("c = \(c)")
      }
      if b != loaded_b {
        sets.append("b = \(b)")
      }
      if !sets.isEmpty {
        let dbCommand = "update kinds set \(sets.joined(separator: ", ")) where id = \(id);"
        updateDatabase(dbCommand)
      }
    }
    loaded_n = n
    loaded_c = c
    loaded_b = b
  }
}